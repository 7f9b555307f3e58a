// Captures opened in Debian's tshark with tools/wireshark/quorlin.lua: the
// demo run decoded frame by frame and none malformed, a reply damaged by the
// simulator's CRC fault marked (and only it), and the display filters on
// Cmd and Status selecting what they should.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_program.h"
#include "tests/support/sim_process.h"

namespace {

using quorlin::test::Ran;
using quorlin::test::SimProcess;

const std::string kDissector =
    std::string(QUORLIN_TEST_DATA) + "/../../tools/wireshark/quorlin.lua";
constexpr char kTshark[] = "/usr/bin/tshark";

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// tshark over a capture with the dissector: one line of the fields per
// packet (of those the filter selects), separated by ";".
std::vector<std::string> tshark_fields(const std::string& capture, const std::string& filter,
                                       const std::vector<std::string>& fields) {
  std::vector<std::string> args = {
      "-X", "lua_script:" + kDissector, "-r", capture, "-T", "fields", "-E", "separator=;"};
  if (!filter.empty()) args.insert(args.end(), {"-Y", filter});
  for (const std::string& field : fields) args.insert(args.end(), {"-e", field});
  const Ran ran = quorlin::test::run_program(kTshark, args, 60000);
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
  EXPECT_EQ(ran.err.find("Lua"), std::string::npos) << ran.err;
  return lines_of(ran.out);
}

// quorlin decode's summary of each packet.
std::vector<std::string> decoded_summaries(const std::string& capture) {
  const Ran ran = quorlin::test::run_program(QUORLIN_CLI_PATH, {"--json", "decode", capture});
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
  std::vector<std::string> summaries;
  for (const std::string& line : lines_of(ran.out)) {
    summaries.push_back(nlohmann::json::parse(line)["summary"].get<std::string>());
  }
  return summaries;
}

class Capture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(kTshark, X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    path_ = ::testing::TempDir() + "quorlin-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pcapng";
    (void)unlink(path_.c_str());
  }
  void TearDown() override { (void)unlink(path_.c_str()); }
  std::string path_;
};

TEST_F(Capture, TheDemoRunDecodesFrameByFrameAndNoneIsMalformed) {
  const Ran demo =
      quorlin::test::run_program(QUORLIN_CLI_PATH, {"--capture", path_, "demo"}, 60000);
  ASSERT_EQ(demo.exit_code, 0) << demo.err;
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "owner-only";

  const std::vector<std::string> all =
      tshark_fields(path_, "", {"frame.number", "frame.protocols"});
  ASSERT_GT(all.size(), 40u);
  for (const std::string& line : all) EXPECT_NE(line.find("quorlin"), std::string::npos) << line;
  EXPECT_TRUE(
      tshark_fields(path_, "_ws.malformed || _ws.expert.severity == error", {"frame.number"})
          .empty());
  EXPECT_TRUE(tshark_fields(path_, "quorlin.crc.bad == 1", {"frame.number"}).empty());
  // Every frame of the demo carries its command; the inventory's request
  // and reply, and its EPCs.
  EXPECT_EQ(tshark_fields(path_, "quorlin.cmd", {"frame.number"}).size(), all.size());
  const std::vector<std::string> inventory =
      tshark_fields(path_, "quorlin.cmd == 0x01", {"quorlin.request", "quorlin.epc"});
  ASSERT_FALSE(inventory.empty());
  for (std::size_t i = 0; i < inventory.size(); ++i) {
    SCOPED_TRACE(inventory[i]);
    if (i % 2 == 0) {
      EXPECT_EQ(inventory[i].rfind("1;", 0), 0u);
    } else {
      EXPECT_NE(inventory[i].find("e2003412013c000000001001"), std::string::npos);
    }
  }
  // quorlin decode reads each packet as the dissector's Info column does.
  EXPECT_EQ(decoded_summaries(path_), tshark_fields(path_, "", {"_ws.col.Info"}));
  // The multi-frame reply of the tag-record buffer: its frames all decoded.
  const std::vector<std::string> buffer =
      tshark_fields(path_, "quorlin.cmd == 0x43 && quorlin.request == 0", {"quorlin.len"});
  ASSERT_EQ(buffer.size(), 1u);
  EXPECT_GT(std::count(buffer[0].begin(), buffer[0].end(), ','), 0) << "several frames";
}

// The simulator spoils the CRC of every reader-information reply after the
// open's probe: the dissector marks that reply, and only it, as an error.
TEST_F(Capture, AReplyWithAWrongCrcIsMarkedAndNoOther) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0", "--fault", "0x21:crc,skip=1"}));
  const std::string tcp = "127.0.0.1:" + std::to_string(sim.tcp_port());
  const Ran info =
      quorlin::test::run_program(QUORLIN_CLI_PATH, {"--tcp", tcp, "--capture", path_, "info"});
  ASSERT_NE(info.exit_code, 0) << info.out;

  const std::vector<std::string> all =
      tshark_fields(path_, "", {"frame.number", "quorlin.request", "quorlin.crc.bad"});
  ASSERT_EQ(all.size(), 4u);  // the probe and its reply, the information and its reply
  EXPECT_EQ(all[0], "1;1;0");
  EXPECT_EQ(all[1], "2;0;0");
  EXPECT_EQ(all[2], "3;1;0");
  EXPECT_EQ(all[3], "4;0;1");
  EXPECT_EQ(tshark_fields(path_, "quorlin.crc.bad == 1", {"frame.number"}),
            std::vector<std::string>{"4"});
  EXPECT_EQ(tshark_fields(path_, "_ws.expert.severity == error", {"frame.number"}),
            std::vector<std::string>{"4"});
  EXPECT_TRUE(tshark_fields(path_, "_ws.malformed", {"frame.number"}).empty());
  EXPECT_EQ(decoded_summaries(path_), tshark_fields(path_, "", {"_ws.col.Info"}));
}

// quorlin.status != 0 selects the replies whose Status is not 0 (never a
// request, which has none); a read of a tag that is not there gives one.
TEST_F(Capture, TheStatusFilterSelectsTheRepliesThatFailed) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0"}));
  const std::string tcp = "127.0.0.1:" + std::to_string(sim.tcp_port());
  const Ran read = quorlin::test::run_program(QUORLIN_CLI_PATH,
                                              {"--tcp", tcp, "--capture", path_, "read", "--epc",
                                               "AAAAAAAAAAAAAAAAAAAAAAAA", "--bank", "user"});
  ASSERT_NE(read.exit_code, 0) << read.out;
  const std::vector<std::string> all =
      tshark_fields(path_, "", {"frame.number", "quorlin.cmd", "quorlin.status"});
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[2], "3;0x02;");
  EXPECT_EQ(all[3].rfind("4;0x02;0x", 0), 0u);
  EXPECT_NE(all[3], "4;0x02;0x00");
  EXPECT_EQ(tshark_fields(path_, "quorlin.status != 0", {"frame.number"}),
            std::vector<std::string>{"4"});
  EXPECT_EQ(tshark_fields(path_, "quorlin.cmd == 0x21", {"frame.number"}),
            (std::vector<std::string>{"1", "2"}));
}

}  // namespace

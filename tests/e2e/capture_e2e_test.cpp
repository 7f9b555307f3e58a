// Captures opened in Debian's tshark with tools/wireshark/quorlin.lua: the
// demo run decoded frame by frame and none malformed, a reply damaged by the
// simulator's CRC fault marked (and only it), and the display filters on
// Cmd and Status selecting what they should.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <random>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "api/quorlin.h"
#include "frame/crc16.h"
#include "frame/pcapng.h"
#include "tests/support/run_program.h"
#include "tests/support/sim_process.h"

namespace {

using quorlin::test::Ran;
using quorlin::test::SimProcess;

// The path climbs two levels from the test data directory to the script, so moving either one
// breaks each tshark run below.
const std::string kDissector =
    std::string(QUORLIN_TEST_DATA) + "/../../tools/wireshark/quorlin.lua";
// SetUp checks this absolute path before a test runs; no search through PATH takes place.
constexpr char kTshark[] = "/usr/bin/tshark";

// Splits a program's output into lines, one per packet for both tshark and quorlin decode, so
// results can be compared by position.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // Blank lines are dropped. When a single field is asked for, a packet without it prints a
    // blank line and so vanishes from the result; with two or more fields the separators keep its
    // line.
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// tshark over a capture with the dissector: one line of the fields per
// packet (of those the filter selects), separated by ";".
std::vector<std::string> tshark_fields(const std::string& capture, const std::string& filter,
                                       const std::vector<std::string>& fields) {
  // tshark joins repeated values of one field with a comma, so the columns need another separator:
  // two EPCs in one packet stay one column, as in "1;epc,epc".
  std::vector<std::string> args = {
      "-X", "lua_script:" + kDissector, "-r", capture, "-T", "fields", "-E", "separator=;"};
  // With no filter the -Y option is left out altogether, and each packet of the capture gives a
  // line.
  if (!filter.empty()) args.insert(args.end(), {"-Y", filter});
  for (const std::string& field : fields) args.insert(args.end(), {"-e", field});
  const Ran ran = quorlin::test::run_program(kTshark, args, 60000);
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
  // Several tests expect an empty selection. A script that failed to load could give one too, so
  // its complaint on stderr is looked for besides the exit code.
  EXPECT_EQ(ran.err.find("Lua"), std::string::npos) << ran.err;
  return lines_of(ran.out);
}

// quorlin decode's summary of each packet.
std::vector<std::string> decoded_summaries(const std::string& capture) {
  // With --json the tool prints one JSON object per line, each a packet, in the order of the
  // capture.
  const Ran ran = quorlin::test::run_built(QUORLIN_CLI_PATH, {"--json", "decode", capture});
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
  std::vector<std::string> summaries;
  static const std::regex utc(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");
  for (const std::string& line : lines_of(ran.out)) {
    const nlohmann::json packet = nlohmann::json::parse(line);
    // Each packet's time, in UTC as every time the tool prints.
    const std::string time = packet["time"].get<std::string>();
    EXPECT_TRUE(std::regex_match(time, utc)) << time;
    // The milliseconds are cut, not rounded: a time_us of 1700000000123456 gives 1700000000123 and
    // then 123. In the printed time they are the three characters from index 20, just behind the
    // dot.
    const auto ms = static_cast<long long>(packet["time_us"].get<std::uint64_t>() / 1000 % 1000);
    EXPECT_EQ(std::stoll(time.substr(20, 3)), ms) << time;
    summaries.push_back(packet["summary"].get<std::string>());
  }
  return summaries;
}

// Gives each test a capture path of its own, which does not exist when the test starts and is
// removed after it.
class Capture : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp at once and the test body is not run, so path_ is still empty
    // then.
    if (access(kTshark, X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    path_ = ::testing::TempDir() + "quorlin-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
            std::to_string(getpid()) + ".pcapng";  // builds may run side by side
    (void)unlink(path_.c_str());
  }
  // This runs after a skipped SetUp too. The path is empty in that case, unlink fails, and the
  // result is ignored.
  void TearDown() override { (void)unlink(path_.c_str()); }
  std::string path_;
};

// Uses the demo as a broad sample of traffic: selections by display filter are held against the
// full packet list, then against what quorlin decode says of the same file.
TEST_F(Capture, TheDemoRunDecodesFrameByFrameAndNoneIsMalformed) {
  const Ran demo =
      quorlin::test::run_built(QUORLIN_DEMO_CLI_PATH, {"--capture", path_, "demo"}, 60000);
  ASSERT_EQ(demo.exit_code, 0) << demo.err;
  struct stat st {};
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  // The mask keeps the nine permission bits and drops the file type that st_mode also holds.
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "owner-only";

  const std::vector<std::string> all =
      tshark_fields(path_, "", {"frame.number", "frame.protocols"});
  // The checks after this one would hold for an empty capture as well, so a good number of packets
  // is demanded first.
  ASSERT_GT(all.size(), 40u);
  for (const std::string& line : all) EXPECT_NE(line.find("quorlin"), std::string::npos) << line;
  // An empty result means something here because the loop above has shown that the dissector took
  // part in each packet.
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
  // The selection alternates between request and reply, so the even positions must start with the
  // request flag "1;" and the odd ones must carry the EPC. A reply split over two packets would
  // upset this count.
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
  // The whole reply sits in one packet, and quorlin.len occurs once per frame. A value such as
  // "a,b" therefore means two frames, and a single comma is enough to prove more than one.
  ASSERT_EQ(buffer.size(), 1u);
  EXPECT_GT(std::count(buffer[0].begin(), buffer[0].end(), ','), 0) << "several frames";
}

// The simulator spoils the CRC of every reader-information reply after the
// open's probe: the dissector marks that reply, and only it, as an error.
TEST_F(Capture, AReplyWithAWrongCrcIsMarkedAndNoOther) {
  SimProcess sim;
  // Port 0 leaves the choice to the system, so tests can run side by side; the port actually taken
  // is read back with tcp_port().
  ASSERT_TRUE(sim.start({"--tcp", "0", "--fault", "0x21:crc,skip=1"}));
  const std::string tcp = "127.0.0.1:" + std::to_string(sim.tcp_port());
  const Ran info =
      quorlin::test::run_built(QUORLIN_CLI_PATH, {"--tcp", tcp, "--capture", path_, "info"});
  // The command has to fail because its own reply is the damaged one, yet the capture must still
  // hold both exchanges, that reply included.
  ASSERT_NE(info.exit_code, 0) << info.out;

  const std::vector<std::string> all =
      tshark_fields(path_, "", {"frame.number", "quorlin.request", "quorlin.crc.bad"});
  ASSERT_EQ(all.size(), 4u);  // the probe and its reply, the information and its reply
  // The columns are packet number, request flag and bad-CRC flag, so "4;0;1" below is the fourth
  // packet, a reply, with a wrong CRC.
  EXPECT_EQ(all[0], "1;1;0");
  EXPECT_EQ(all[1], "2;0;0");
  EXPECT_EQ(all[2], "3;1;0");
  EXPECT_EQ(all[3], "4;0;1");
  EXPECT_EQ(tshark_fields(path_, "quorlin.crc.bad == 1", {"frame.number"}),
            std::vector<std::string>{"4"});
  // The bad CRC raises an expert error but does not count as malformed: the frame can still be
  // taken apart, which the next check confirms.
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
  const Ran read =
      quorlin::test::run_built(QUORLIN_CLI_PATH, {"--tcp", tcp, "--capture", path_, "read", "--epc",
                                                  "AAAAAAAAAAAAAAAAAAAAAAAA", "--bank", "user"});
  // The EPC asked for belongs to no simulated tag, so the command fails while both exchanges are
  // still captured.
  ASSERT_NE(read.exit_code, 0) << read.out;
  const std::vector<std::string> all =
      tshark_fields(path_, "", {"frame.number", "quorlin.cmd", "quorlin.status"});
  ASSERT_EQ(all.size(), 4u);
  // A request has no Status, so its last column is empty and the line ends with the separator.
  EXPECT_EQ(all[2], "3;0x02;");
  // The exact Status is left open: this line wants some hexadecimal value, and the next one rules
  // out 0x00.
  EXPECT_EQ(all[3].rfind("4;0x02;0x", 0), 0u);
  EXPECT_NE(all[3], "4;0x02;0x00");
  EXPECT_EQ(tshark_fields(path_, "quorlin.status != 0", {"frame.number"}),
            std::vector<std::string>{"4"});
  // Packets 1 and 2 are the probe made on opening, which precedes the read.
  EXPECT_EQ(tshark_fields(path_, "quorlin.cmd == 0x21", {"frame.number"}),
            (std::vector<std::string>{"1", "2"}));
}

// One session of every family on a TCP link, written down: each call's
// result and outputs.
std::string session(int tcp_port) {
  // No call is asserted here. A failure is written into the text like a success, so two sessions
  // can be compared as plain strings, failures included.
  std::ostringstream out;
  // Prints two upper-case digits per byte, high half first, and ends the line: 0xE2 becomes E2.
  const auto hex = [&out](const unsigned char* bytes, int count) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < count; ++i) out << kDigits[bytes[i] >> 4] << kDigits[bytes[i] & 0x0F];
    out << "\n";
  };
  unsigned char address = 0xFF;
  int index = 0;
  out << "open " << OpenNetPort(tcp_port, "127.0.0.1", &address, &index) << "\n";
  // Buffers start zeroed, so bytes that a call leaves alone print as 00 and two sessions do not
  // differ by chance.
  unsigned char info[12] = {};
  // The first output gets the room of two bytes, info[0] and info[1], which is why the next one
  // starts at info[2]. The bytes are printed in a later statement, after the call has filled them.
  out << "info "
      << GetReaderInformation(&address, &info[0], &info[2], &info[3], &info[4], &info[5], &info[6],
                              &info[7], &info[8], &info[9], &info[10], &info[11], index)
      << " ";
  hex(info, 12);
  unsigned char none[2] = {};
  std::vector<unsigned char> records(6000);
  unsigned char first = 0;
  int bytes = 0;
  int tags = 0;
  // The call and the tag count it fills stand in one chain. Since C++17 the operands of << are
  // evaluated from left to right, so tags is read after the call has written it.
  out << "inventory "
      << Inventory_G2(&address, 0x04, 0x00, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0,
                      records.data(), &first, &bytes, &tags, index)
      << " " << tags << " ";
  hex(records.data(), bytes);
  unsigned char epc[12] = {0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03};
  unsigned char password[4] = {0x12, 0x34, 0x56, 0x78};
  // Differs from the right password in its last byte alone, 0x79 for 0x78.
  unsigned char wrong[4] = {0x12, 0x34, 0x56, 0x79};
  unsigned char data[250] = {};
  int tag_error = 0;
  // The 12-byte EPC is passed as 6 words, and the read asks for 2 words from word 0 of bank 3,
  // which makes the 4 bytes printed next.
  out << "read "
      << ReadData_G2(&address, epc, 6, 3, 0, 2, password, 0, none, 0, none, data, &tag_error, index)
      << " " << tag_error << " ";
  hex(data, 4);
  // The same read with the wrong password. Just the result and the tag error are written, as no
  // data is expected from it.
  out << "read wrong "
      << ReadData_G2(&address, epc, 6, 3, 0, 2, wrong, 0, none, 0, none, data, &tag_error, index)
      << " " << tag_error << "\n";
  unsigned char first_6b = 0;
  unsigned char uid[10] = {};
  out << "6b " << InventorySingle_6B(&address, &first_6b, uid, index) << " ";
  hex(uid, 10);
  unsigned char serial[4] = {};
  out << "serial " << GetSeriaNo(&address, serial, index) << " ";
  hex(serial, 4);
  unsigned char version[2] = {};
  out << "module " << GetModuleVersion(&address, version, index) << " ";
  hex(version, 2);
  (void)CloseNetPort(index);
  return out.str();
}

// A session of every family's data fields, captured.
void fields_session(int tcp_port) {
  // Returns void because ASSERT_EQ needs that. A failed open ends this function but not the
  // calling test, which then stops at its packet count.
  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(OpenNetPort(tcp_port, "127.0.0.1", &address, &index), ResultOk);
  unsigned char none[2] = {};
  std::vector<unsigned char> records(6000);
  unsigned char first = 0;
  int bytes = 0;
  int tags = 0;
  // A complete inventory is reported here as 0x01 and not as ResultOk.
  EXPECT_EQ(Inventory_G2(&address, 0x04, 0x00, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0,
                         records.data(), &first, &bytes, &tags, index),
            0x01);
  unsigned char epc[12] = {0xE2, 0x00, 0x34, 0x12, 0x01, 0x3C, 0, 0, 0, 0, 0x10, 0x01};
  unsigned char password[4] = {};
  unsigned char words[4] = {0xCA, 0xFE, 0xBE, 0xEF};
  unsigned char data[250] = {};
  int tag_error = 0;
  // Writes two words from word address 1, so the read of three words from address 0 gives an
  // untouched word and then these: 0000 CAFE BEEF.
  EXPECT_EQ(
      WriteData_G2(&address, epc, 2, 6, 3, 1, words, password, 0, none, 0, none, &tag_error, index),
      ResultOk);
  EXPECT_EQ(
      ReadData_G2(&address, epc, 6, 3, 0, 3, password, 0, none, 0, none, data, &tag_error, index),
      ResultOk);
  unsigned char guarded[12] = {0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03};
  unsigned char wrong[4] = {0x12, 0x34, 0x56, 0x79};
  // This write is meant to fail. Its reply gives the tag error 4 that the calling test looks for.
  EXPECT_NE(WriteData_G2(&address, guarded, 1, 6, 3, 0, words, wrong, 0, none, 0, none, &tag_error,
                         index),
            ResultOk);
  unsigned char compare[8] = {};
  unsigned char uids[250] = {};
  int found = 0;
  // The mask 0x00 with a zeroed compare value is the group select that the calling test expects to
  // bring back three UIDs.
  EXPECT_EQ(InventoryMultiple_6B(&address, 0, 0, 0x00, compare, &first, uids, &found, index),
            ResultOk);
  unsigned char uid[8] = {0xE0, 0x04, 0x01, 0, 0, 0, 0, 0x01};
  unsigned char written = 0;
  // The write starts at byte 40 and the read takes 4 bytes from byte 8, so the read shows what the
  // simulated tag held there, 10 11 12 13, and not the bytes just written.
  EXPECT_EQ(WriteData_6B(&address, uid, 40, words, 2, &written, &tag_error, index), ResultOk);
  EXPECT_EQ(ReadData_6B(&address, uid, 8, 4, data, &tag_error, index), ResultOk);
  // The power is set before the reader information is read, so that the last reply can show the 27
  // set here.
  EXPECT_EQ(SetRfPower(&address, 27, index), ResultOk);
  EXPECT_EQ(SetInventoryScanTime(&address, 12, index), ResultOk);
  unsigned char info[12] = {};
  EXPECT_EQ(
      GetReaderInformation(&address, &info[0], &info[2], &info[3], &info[4], &info[5], &info[6],
                           &info[7], &info[8], &info[9], &info[10], &info[11], index),
      ResultOk);
  (void)CloseNetPort(index);
}

// A field's values in one packet as tshark prints them: bytes as lower-case
// hex, numbers (decimal here, whatever their base there) joined by ",".
using FieldValues = std::vector<std::vector<std::string>>;  // [packet][field]

// quorlin decode's fields of each packet, under the keys given per field.
FieldValues decoded_fields(const std::string& capture,
                           const std::vector<std::vector<std::string>>& keys) {
  const Ran ran = quorlin::test::run_built(QUORLIN_CLI_PATH, {"--json", "decode", capture});
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
  FieldValues out;
  for (const std::string& line : lines_of(ran.out)) {
    const nlohmann::json packet = nlohmann::json::parse(line);
    std::vector<std::string> row;
    // Each field gives one cell, empty if no frame has it, so the rows keep the same width and
    // order as the columns from tshark.
    for (const std::vector<std::string>& field : keys) {
      std::string values;
      const auto add = [&values](const nlohmann::json& v) {
        // Numbers become decimal text and anything else is taken as a string, then put in lower
        // case: 0x1B would be "27" on both sides, and "E200" becomes "e200".
        std::string text =
            v.is_number() ? std::to_string(v.get<long long>()) : v.get<std::string>();
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        values += (values.empty() ? "" : ",") + text;
      };
      // Frames come first and keys second, so values join up in the order of the frames in the
      // packet, as tshark lists them.
      for (const nlohmann::json& frame : packet["frames"]) {
        for (const std::string& key : field) {
          // A key such as "info.power" is one flat name with a dot in it, not a path into nested
          // objects.
          if (!frame.contains(key)) continue;
          if (frame[key].is_array()) {
            for (const auto& v : frame[key]) add(v);
          } else {
            add(frame[key]);
          }
        }
      }
      row.push_back(values);
    }
    out.push_back(row);
  }
  return out;
}

// tshark's values of these fields, numbers in decimal.
FieldValues dissected_fields(const std::string& capture, const std::vector<std::string>& fields) {
  FieldValues out;
  // Asked for several fields, a packet that has none of them still prints its separators, so it
  // keeps its row and the rows stay in step with decoded_fields.
  for (const std::string& line : tshark_fields(capture, "", fields)) {
    std::vector<std::string> row;
    // getline yields no item after a final separator, so "a;b;" would lose its empty third column.
    // The added ";" turns it into "a;b;;" and gives all three.
    std::istringstream columns(line + ";");
    for (std::string column; std::getline(columns, column, ';');) {
      std::string values;
      std::istringstream items(column);
      for (std::string item; std::getline(items, item, ',');) {
        // Numbers shown in hexadecimal carry the prefix and are turned to decimal, 0x1b into 27.
        // Byte strings such as an EPC have no prefix and stay as they are.
        if (item.rfind("0x", 0) == 0) item = std::to_string(std::stoll(item, nullptr, 16));
        values += (values.empty() ? "" : ",") + item;
      }
      row.push_back(values);
    }
    out.push_back(row);
  }
  return out;
}

// Each dissector field and the decode keys that hold it.
const std::vector<std::pair<std::string, std::vector<std::string>>> kFields = {
    {"quorlin.epc", {"epc", "epcs"}},
    {"quorlin.enum", {"enum"}},
    {"quorlin.bank", {"bank"}},
    {"quorlin.word_address", {"word_address"}},
    {"quorlin.words", {"words"}},
    {"quorlin.memory", {"memory"}},
    {"quorlin.password", {"password"}},
    {"quorlin.uid", {"uid", "uids"}},
    {"quorlin.byte_address", {"byte_address"}},
    {"quorlin.byte_count", {"byte_count"}},
    {"quorlin.condition", {"condition"}},
    {"quorlin.byte_mask", {"byte_mask"}},
    {"quorlin.compare", {"compare"}},
    {"quorlin.info.power", {"info.power"}},
    {"quorlin.info.scan_time", {"info.scan_time"}},
    {"quorlin.info.type", {"info.type"}},
    {"quorlin.info.version", {"info.version"}},
    {"quorlin.info.max_frequency", {"info.max_frequency"}},
    {"quorlin.tags", {"tags"}},
    {"quorlin.tag_error", {"tag_error"}},
    {"quorlin.antenna", {"antenna"}},
    {"quorlin.first_byte", {"first_byte"}},
    {"quorlin.tag_data", {"tag_data"}},
    {"quorlin.setting", {"setting"}},
    {"quorlin.serial", {"serial"}},
    {"quorlin.new_address", {"new_address"}},
    {"quorlin.baud", {"baud"}},
    {"quorlin.active.sequence", {"active.sequence"}},
};

// Splits the table into two lists that share an index: field f of the tshark rows and field f of
// the decoded rows always come from the same entry.
std::pair<std::vector<std::string>, std::vector<std::vector<std::string>>> field_names() {
  std::pair<std::vector<std::string>, std::vector<std::vector<std::string>>> out;
  for (const auto& [name, decode_keys] : kFields) {
    out.first.push_back(name);
    out.second.push_back(decode_keys);
  }
  return out;
}

TEST_F(Capture, EveryFamilysFieldsReadTheSameInTheDissectorAndInDecode) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0"}));
  // The capture runs from before the open until after the close, so the probe of the open is in
  // it: 11 exchanges of two packets make the 22 expected below.
  ASSERT_EQ(StartFrameCapture(path_.c_str()), ResultOk);
  fields_session(sim.tcp_port());
  ASSERT_EQ(StopFrameCapture(), ResultOk);
  const auto [names, keys] = field_names();
  const FieldValues dissected = dissected_fields(path_, names);
  ASSERT_EQ(dissected.size(), 22u) << "the open and ten calls, each a request and its reply";
  EXPECT_EQ(decoded_fields(path_, keys), dissected);
  // What the session wrote and read, as the dissector shows it.
  const auto shows = [&dissected, &names](const std::string& name, const std::string& value) {
    // The name must be one listed in kFields; for another, find gives names.size(), which is one
    // past the end of a row.
    const std::size_t f =
        static_cast<std::size_t>(std::find(names.begin(), names.end(), name) - names.begin());
    // The whole cell has to match, in at least one packet, so a list of UIDs must be complete and
    // in order.
    return std::any_of(dissected.begin(), dissected.end(),
                       [&](const std::vector<std::string>& row) { return row[f] == value; });
  };
  EXPECT_TRUE(shows("quorlin.uid", "e004010000000001,e004010000000002,e004020000000003"))
      << "the group select's UIDs";
  EXPECT_TRUE(shows("quorlin.memory", "0000cafebeef")) << "the Gen2 read of what was written";
  EXPECT_TRUE(shows("quorlin.memory", "10111213")) << "the 6B read";
  EXPECT_TRUE(shows("quorlin.info.power", "27")) << "the power setting";
  EXPECT_TRUE(shows("quorlin.tag_error", "4")) << "memory locked";
}

// A reader in active mode: what ReadActiveModeData reads is captured as
// received, and the dissector shows each tag report with its EPC.
TEST_F(Capture, TheFramesOfActiveModeAreCapturedAndDecoded) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0", "--tags", "2"}));
  const std::string tcp = "127.0.0.1:" + std::to_string(sim.tcp_port());
  const Ran listen = quorlin::test::run_built(
      QUORLIN_CLI_PATH,
      {"--tcp", tcp, "--capture", path_, "listen", "--start", "--stop", "--count", "4"}, 30000);
  ASSERT_EQ(listen.exit_code, 0) << listen.err;
  const std::vector<std::string> active =
      tshark_fields(path_, "quorlin.active == 1", {"quorlin.request", "quorlin.epc"});
  // How the reports spread over packets depends on how the bytes arrive, so just a lower bound is
  // asked for.
  ASSERT_GE(active.size(), 1u) << "the reports in at least one packet";
  std::size_t reports = 0;
  for (const std::string& line : active) {
    SCOPED_TRACE(line);
    // The separator is left out of the prefix, because a packet with several frames may repeat the
    // flag, as in "0,0;".
    EXPECT_EQ(line.rfind("0", 0), 0u) << "received";
    EXPECT_NE(line.find("300000000000000000000001"), std::string::npos);
    reports += static_cast<std::size_t>(std::count(line.begin(), line.end(), ',') + 1) / 2;
  }
  EXPECT_GE(reports, 2u);
  EXPECT_TRUE(tshark_fields(path_, "_ws.malformed", {"frame.number"}).empty());
  EXPECT_EQ(decoded_summaries(path_), tshark_fields(path_, "", {"_ws.col.Info"}));

  // Replayed to a reader with no tags, the same reports come, in the same
  // order (each line after its time of day).
  SimProcess replay;
  // With no tags in its field, this simulator has nothing of its own to report, so matching lines
  // must stem from the capture.
  ASSERT_TRUE(replay.start({"--tcp", "0", "--tags", "0", "--replay", path_}));
  const Ran again =
      quorlin::test::run_built(QUORLIN_CLI_PATH,
                               {"--tcp", "127.0.0.1:" + std::to_string(replay.tcp_port()), "listen",
                                "--start", "--stop", "--count", "4"},
                               30000);
  ASSERT_EQ(again.exit_code, 0) << again.err;
  const auto without_times = [](const std::string& out) {
    std::vector<std::string> lines = lines_of(out);
    for (std::string& line : lines) {
      // "2026-12-25T16:30:00.123Z  seq ...": the UTC stamp is 24 characters.
      if (line.size() > 24 && line[10] == 'T' && line[23] == 'Z') line = line.substr(24);
    }
    return lines;
  };
  EXPECT_EQ(without_times(again.out), without_times(listen.out));
  EXPECT_NE(listen.out.find("EPC 300000000000000000000002"), std::string::npos) << listen.out;
}

// Frames of every command with data of any content, cut short or with
// bytes behind them: tshark with the dissector and quorlin decode give each
// packet the same summary and every field the same values.
TEST_F(Capture, FramesOfAnyContentDecodeAlikeInTheDissectorAndInDecode) {
  const std::vector<std::uint8_t> commands = {
      0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0C, 0x0E,
      0x0F, 0x10, 0x11, 0x12, 0x15, 0x16, 0x18, 0x21, 0x22, 0x24, 0x25, 0x28, 0x2F,
      0x36, 0x4B, 0x4C, 0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0xEE, 0x99};
  const std::vector<std::uint8_t> statuses = {0x00, 0x01, 0x03, 0x04, 0x05, 0xFB, 0xFC, 0x42};
  // The seed is fixed and the sequence of mt19937 is laid down by the standard, so each run tests
  // the same frames and a failure can be repeated.
  std::mt19937 random(7);
  // Gives a number from 0 to n - 1, so n must be above 0. The plain remainder is used since a
  // standard distribution may give other numbers with another library.
  const auto below = [&random](std::size_t n) {
    return static_cast<std::size_t>(random() % static_cast<std::uint32_t>(n));
  };
  // A pcapng file starts with its section header, and an interface has to be described before
  // packets refer to it; the packets below name it as number 0.
  std::vector<std::uint8_t> file = quorlin::pcapng::section_header("test");
  const std::vector<std::uint8_t> link = quorlin::pcapng::interface_description("COM3", "");
  file.insert(file.end(), link.begin(), link.end());
  for (std::uint64_t i = 0; i < 800; ++i) {
    const bool sent = below(2) == 0;
    // The first byte is a placeholder for the length, known once the data is in. A reply gets a
    // Status after the command, a request does not.
    std::vector<std::uint8_t> frame = {0, 0x00, commands[below(commands.size())]};
    if (!sent) frame.push_back(statuses[below(statuses.size())]);
    for (std::size_t n = below(40); n > 0; --n)
      frame.push_back(static_cast<std::uint8_t>(random()));
    // The length counts the bytes after itself, two CRC bytes included. A request without data has
    // 3 bytes here and gets 4: address, command and CRC. The longest frame gives 44, well within a
    // byte.
    frame[0] = static_cast<std::uint8_t>(frame.size() + 1);
    // The CRC covers the length byte too, so it is computed after that is set; it is appended low
    // byte first.
    const std::uint16_t crc = quorlin::crc16(frame.data(), frame.size());
    frame.push_back(static_cast<std::uint8_t>(crc & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(crc >> 8));
    // About one frame in five is cut to a shorter size, possibly to nothing. Its length and CRC
    // are not adjusted, so they no longer fit.
    if (below(5) == 0) frame.resize(below(frame.size()));
    // Drawn apart from the cut, so a frame may be cut and then get 1 to 10 stray bytes as well.
    if (below(5) == 0) {
      for (std::size_t n = 1 + below(10); n > 0; --n)
        frame.push_back(static_cast<std::uint8_t>(random()));
    }
    quorlin::pcapng::append_enhanced_packet(file, 0, i, frame, sent, "");
  }
  {
    // The inner block closes the stream, which puts the buffered bytes in the file before other
    // programs read it.
    std::ofstream out(path_, std::ios::binary);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
  }
  const std::vector<std::string> summaries = decoded_summaries(path_);
  ASSERT_EQ(summaries.size(), 800u);
  EXPECT_EQ(summaries, tshark_fields(path_, "", {"_ws.col.Info"}));
  const auto [names, keys] = field_names();
  const FieldValues dissected = dissected_fields(path_, names);
  const FieldValues decoded = decoded_fields(path_, keys);
  ASSERT_EQ(decoded.size(), dissected.size());
  // Two empty cells agree as well, so each field must be seen with a value in some packet for the
  // comparison below to prove anything.
  for (std::size_t f = 0; f < names.size(); ++f) {
    SCOPED_TRACE(names[f]);
    EXPECT_TRUE(std::any_of(dissected.begin(), dissected.end(),
                            [f](const std::vector<std::string>& row) { return !row[f].empty(); }))
        << "some packet shows the field";
  }
  // Comparing cell by cell lets a failure name the packet, the field and the summary; p + 1 is the
  // number tshark gives the packet.
  for (std::size_t p = 0; p < dissected.size(); ++p) {
    for (std::size_t f = 0; f < names.size(); ++f) {
      EXPECT_EQ(decoded[p][f], dissected[p][f])
          << "packet " << p + 1 << ", " << names[f] << ": " << summaries[p];
    }
  }
}

// What stood at the path is replaced, never written through: a link to
// another file leaves that file as it was, and a file that was readable by
// others gives way to an owner-only one.
TEST_F(Capture, TheFileIsNewAndOwnerOnlyWhateverWasThere) {
  // Four bytes of known content stand in the other file, so writing through either kind of link
  // would show in its text or size.
  const std::string victim = path_ + ".victim";
  { std::ofstream(victim) << "keep"; }
  ASSERT_EQ(chmod(victim.c_str(), 0644), 0);
  ASSERT_EQ(symlink(victim.c_str(), path_.c_str()), 0);
  ASSERT_EQ(StartFrameCapture(path_.c_str()), ResultOk);
  ASSERT_EQ(StopFrameCapture(), ResultOk);
  std::ifstream kept(victim);
  std::string text;
  kept >> text;
  EXPECT_EQ(text, "keep");
  struct stat st {};
  // lstat looks at the path itself, where stat would follow a symbolic link and report the file
  // behind it.
  ASSERT_EQ(lstat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A file there, readable by all, is replaced by an owner-only one.
  ASSERT_EQ(unlink(path_.c_str()), 0);
  // A hard link shares its content and mode with the other name, so emptying the file or changing
  // its mode in place would alter the victim too. Its mode and its 4 bytes are checked for that at
  // the end.
  ASSERT_EQ(link(victim.c_str(), path_.c_str()), 0);
  ASSERT_EQ(StartFrameCapture(path_.c_str()), ResultOk);
  ASSERT_EQ(StopFrameCapture(), ResultOk);
  ASSERT_EQ(stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  struct stat victim_st {};
  ASSERT_EQ(stat(victim.c_str(), &victim_st), 0);
  EXPECT_EQ(victim_st.st_mode & 0777, 0644u) << "the hard-linked file is not touched";
  EXPECT_EQ(victim_st.st_size, 4);
  (void)unlink(victim.c_str());
}

// A session captured against the simulator, replayed by another with no
// tags in its field: the same calls give the same results and outputs, the
// masked password's requests included.
TEST_F(Capture, AReplayedSessionGivesTheSameResults) {
  std::string recorded;
  {
    // The recording simulator lives in this block alone, and the capture is stopped before
    // anything replays it.
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--tcp", "0"}));
    ASSERT_EQ(StartFrameCapture(path_.c_str()), ResultOk);
    recorded = session(sim.tcp_port());
    ASSERT_EQ(StopFrameCapture(), ResultOk);
  }
  // Checks that the recording is worth comparing: an inventory of 3 tags, a read that worked, and
  // one refused for its wrong password.
  ASSERT_NE(recorded.find("inventory 1 3 "), std::string::npos) << recorded;
  ASSERT_NE(recorded.find("read 0 -1 "), std::string::npos) << recorded;
  ASSERT_EQ(recorded.find("read wrong 0"), std::string::npos) << recorded;
  SimProcess empty;
  ASSERT_TRUE(empty.start({"--tcp", "0", "--tags", "0"}));
  // A control run: the same session without a replay must differ, or the final match would say
  // nothing about the replay.
  const std::string ordinary = session(empty.tcp_port());
  EXPECT_NE(ordinary, recorded) << "the replay, not the model, must give the answers";
  SimProcess replay;
  ASSERT_TRUE(replay.start({"--tcp", "0", "--tags", "0", "--replay", path_, "--replay-fast"}));
  EXPECT_EQ(session(replay.tcp_port()), recorded);
}

}  // namespace

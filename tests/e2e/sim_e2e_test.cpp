// quorlin-sim refuses bad input with a message that names the field and
// exit 2, and survives clients that go away in the middle of a reply.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tests/support/read_information.h"
#include "tests/support/run_program.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_path.h"
#include "tools/sim/stream_write.h"

namespace {

using quorlin::test::Ran;
using quorlin::test::SimProcess;

struct BadInput {
  const char* name;
  std::vector<std::string> args;
  std::string scenario;  // written to a file and passed with --scenario, when given
  std::string message;   // part of what it prints on stderr
};
// Test names and failures show the case's name.
void PrintTo(const BadInput& c, std::ostream* out) {
  *out << c.name;
}

class SimRefuses : public ::testing::TestWithParam<BadInput> {};

TEST_P(SimRefuses, NamingTheFieldWithExit2) {
  const BadInput& bad = GetParam();
  std::vector<std::string> args = bad.args;
  std::string path_template = quorlin::test::temp_template("quorlin-scenario");
  char* path = path_template.data();
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  if (!bad.scenario.empty()) {
    std::ofstream(path) << bad.scenario;
    args.insert(args.end(), {"--scenario", path});
  }
  const Ran ran = quorlin::test::run_built(QUORLIN_SIM_PATH, args);
  std::remove(path);
  EXPECT_EQ(ran.exit_code, 2) << ran.err;
  EXPECT_NE(ran.err.find(bad.message), std::string::npos) << ran.err;
  EXPECT_EQ(ran.out.find("ready"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, SimRefuses,
    ::testing::Values(
        BadInput{"epc_not_hex",
                 {"--tcp", "0"},
                 R"({"tags": [{"epc": "XYZ"}]})",
                 "tags[0].epc: wants whole 16-bit words of hex"},
        BadInput{"epc_odd_bytes",
                 {"--tcp", "0"},
                 R"({"tags": [{"epc": "AABBCC"}]})",
                 "tags[0].epc: wants whole 16-bit words of hex"},
        BadInput{"epc_too_long",
                 {"--tcp", "0"},
                 "{\"tags\": [{\"epc\": \"" + std::string(128, 'A') + "\"}]}",
                 "tags[0].epc: at most 31 words"},
        BadInput{"tid_not_hex",
                 {"--tcp", "0"},
                 R"({"tags": [{"epc": "1234", "tid": "E28G"}]})",
                 "tags[0].tid: wants whole 16-bit words of hex"},
        BadInput{"password",
                 {"--tcp", "0"},
                 R"({"tags": [{"epc": "1234"}, {"epc": "1234", "access_password": "12"}]})",
                 "tags[1].access_password: wants 8 hex digits"},
        BadInput{"lock_name",
                 {"--tcp", "0"},
                 R"({"tags": [{"epc": "1234", "locks": {"user": "lokced"}}]})",
                 "tags[0].locks.user: wants unlocked, permaunlocked, locked or permalocked"},
        BadInput{"lock_bank",
                 {"--tcp", "0"},
                 R"({"tags": [{"epc": "1234", "locks": {"usr": "locked"}}]})",
                 "tags[0].locks.usr: unknown field"},
        BadInput{"tag_field",
                 {"--tcp", "0"},
                 R"({"tags": [{"epc": "1234", "acess_password": "0"}]})",
                 "tags[0].acess_password: unknown field"},
        BadInput{"generate_count",
                 {"--tcp", "0"},
                 R"({"generate": 6000})",
                 "generate: wants a count from 0 to 5000"},
        BadInput{"tags_count", {"--tcp", "0", "--tags", "5001"}, "", "--tags"},
        BadInput{
            "usb_count", {"--usb", "/tmp/quorlin-none", "--usb-count", "21"}, "", "--usb-count"},
        BadInput{"tcp_port",
                 {"--tcp", "1023"},
                 "",
                 "--tcp: the library opens TCP ports 1024 to 65535 (0 takes a free one)"},
        BadInput{"address", {"--tcp", "0", "--address", "256"}, "", "--address"},
        BadInput{"fault", {"--tcp", "0", "--fault", "0x21:pieces"}, "", "pieces"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(SimVersion, SaysItsVersion) {
  const Ran ran = quorlin::test::run_built(QUORLIN_SIM_PATH, {"--version"});
  EXPECT_EQ(ran.exit_code, 0);
  EXPECT_EQ(ran.out, std::string("quorlin-sim ") + GetLibraryVersion() + "\n");
}

// Without MSG_NOSIGNAL a write to a socket whose peer has gone raises
// SIGPIPE, which would end this test program.
TEST(SimWrite, APeerThatHasGoneIsAFailureNotASignal) {
  int pair[2];
  ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  close(pair[1]);
  const std::vector<std::uint8_t> bytes(64, 0xAB);
  EXPECT_FALSE(quorlin::sim::write_fully(pair[0], bytes.data(), bytes.size()));
  close(pair[0]);
}

// A client that asks for a long inventory reply, takes a little of it and
// resets the connection: the simulator goes on serving.
TEST(SimWrite, ClientThatDropsOutMidReplyLeavesItServing) {
  SimProcess sim;
  // Two pieces of 32 KB each: more than the socket takes at once.
  ASSERT_TRUE(sim.start({"--tcp", "0", "--tags", "5000", "--fault", "0x01:pieces=2"}));
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  const int small = 1024;
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<std::uint16_t>(sim.tcp_port()));
  peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer), 0);
  const std::uint8_t inventory[] = {0x06, 0x00, 0x01, 0x04, 0x00, 0x00, 0x00};
  std::vector<std::uint8_t> request(inventory, inventory + sizeof inventory);
  unsigned char crc[7];
  std::copy(request.begin(), request.end(), crc);
  GetCRC(crc, 5);
  ASSERT_EQ(write(fd, crc, sizeof crc), static_cast<ssize_t>(sizeof crc));
  // Take nothing until the bytes waiting here stop growing: the simulator
  // is then stuck writing the rest. Then reset, most of the reply unread.
  pollfd entry{fd, POLLIN, 0};
  ASSERT_EQ(poll(&entry, 1, 5000), 1);
  int waiting = -1;
  for (int steady = 0; steady < 6;) {
    int now = 0;
    ioctl(fd, FIONREAD, &now);
    steady = now == waiting ? steady + 1 : 0;
    waiting = now;
    poll(nullptr, 0, 50);
  }
  const linger reset{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close(fd);

  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(OpenNetPort(sim.tcp_port(), "127.0.0.1", &address, &index), ResultOk);
  EXPECT_EQ(quorlin::test::read_information(index), ResultOk);
  EXPECT_EQ(CloseNetPort(index), ResultOk);
  // It stops on SIGTERM, as it does when nothing went wrong.
  const int status = sim.stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

}  // namespace

// The real library over ptys served by quorlin-sim: what only a serial link
// does (the scenarios every link shares are in links_e2e_test.cpp).
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "api/quorlin.h"
#include "tests/support/read_information.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_path.h"

namespace {

using quorlin::test::SimProcess;
using Clock = std::chrono::steady_clock;

constexpr unsigned char kBaud57600 = 5;

using Info = quorlin::test::Information;

// SetComPortDevice takes no handle, so a mapping made in one test would still stand in the next.
// Ports are closed first, then the mappings of COM 1 to 12 are reset. Both results are dropped,
// since many tests leave nothing open.
class SerialE2E : public ::testing::Test {
 protected:
  void TearDown() override {
    (void)CloseComPort();
    for (int com = 1; com <= 12; ++com) (void)SetComPortDevice(com, nullptr);
  }
};

TEST_F(SerialE2E, SymlinkToThePtyAndCleanStop) {
  // mkdtemp writes the chosen name over the template in place, so folder points into
  // folder_template and is good only as long as that string is left alone.
  std::string folder_template = quorlin::test::temp_template("quorlin-link-test");
  char* folder = folder_template.data();
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string link = std::string(folder) + "/reader";
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--link", link}));
  ASSERT_EQ(SetComPortDevice(21, link.c_str()), ResultOk);
  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(OpenComPort(21, &address, kBaud57600, &index), ResultOk);
  EXPECT_EQ(CloseSpecComPort(21), ResultOk);
  // stop() hands back a raw wait status, not an exit code. WIFEXITED has to hold before
  // WEXITSTATUS means anything; death by a signal fails the first half.
  const int status = sim.stop();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "stops cleanly on SIGTERM";
  EXPECT_NE(access(link.c_str(), F_OK), 0) << "and removes its symlink";
  rmdir(folder);
}

TEST_F(SerialE2E, AutoOpenFindsTheReaderOnCom3) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--pty"}));
  // COM 1 and 2 name paths that do not exist, so the search has to get past two failed opens
  // before it reaches the pty.
  ASSERT_EQ(SetComPortDevice(1, "/nonexistent/quorlin-com1"), ResultOk);
  ASSERT_EQ(SetComPortDevice(2, "/nonexistent/quorlin-com2"), ResultOk);
  ASSERT_EQ(SetComPortDevice(3, sim.pty().c_str()), ResultOk);
  unsigned char address = 0xFF;
  int com = 0;
  int index = 0;
  EXPECT_EQ(AutoOpenComPort(&com, &address, kBaud57600, &index), ResultOk);
  EXPECT_EQ(com, 3);
  EXPECT_EQ(index, 3);
}

TEST_F(SerialE2E, DeadSimulatorGivesCommErrorWithinTheLimit) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--pty"}));
  ASSERT_EQ(SetComPortDevice(5, sim.pty().c_str()), ResultOk);
  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(OpenComPort(5, &address, kBaud57600, &index), ResultOk);
  // The simulator goes away only after a successful open, so the failure belongs to the read. The
  // clock starts after stop(), which keeps the shutdown out of the 2600 ms.
  sim.stop();
  const auto start = Clock::now();
  Info info;
  EXPECT_EQ(info.read(&address, index), ResultCommError);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(2600));
  EXPECT_EQ(CloseSpecComPort(5), ResultOk);
}

TEST_F(SerialE2E, SetComPortDeviceArguments) {
  // Port numbers and paths are refused with different codes: 0 and 256 as ports, 5000 characters
  // as a parameter. An empty path and a null one are both accepted.
  EXPECT_EQ(SetComPortDevice(0, "/dev/null"), ResultPortInvalid);
  EXPECT_EQ(SetComPortDevice(256, "/dev/null"), ResultPortInvalid);
  EXPECT_EQ(SetComPortDevice(1, std::string(5000, 'x').c_str()), ResultParameterError);
  EXPECT_EQ(SetComPortDevice(1, ""), ResultOk);
  EXPECT_EQ(SetComPortDevice(1, nullptr), ResultOk);
}

TEST_F(SerialE2E, FileThatIsNotATtyDoesNotOpen) {
  // The mapping is accepted without a look at what the path is. /dev/null exists, so a missing
  // file cannot be the reason that OpenCom fails.
  ASSERT_EQ(SetComPortDevice(6, "/dev/null"), ResultOk);
  EXPECT_EQ(OpenCom(6, kBaud57600), ResultCommError);
}

}  // namespace

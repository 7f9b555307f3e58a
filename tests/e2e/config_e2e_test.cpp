// Reader settings against quorlin-sim: kept across connections, transports
// and runs, a new address, and a baud rate that the host port follows on a
// pty.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tests/support/read_information.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_path.h"

namespace {

using quorlin::test::SimProcess;
using Bytes = std::vector<unsigned char>;

constexpr unsigned char kBaud57600 = 5;

// Each test gets a fresh fixture, while the device mapping and the serial number guard sit in the
// library and outlive it. TearDown also runs after a failed ASSERT, so it puts both back to null
// and closes whatever is still open. A test that closes a handle itself sets the member to -1, so
// it is not closed twice.
class ConfigE2E : public ::testing::Test {
 protected:
  void TearDown() override {
    if (tty_ >= 0) close(tty_);
    (void)CloseComPort();
    if (tcp_ > 0) (void)CloseNetPort(tcp_);
    (void)SetComPortDevice(com_, nullptr);
    (void)SetSerialNumberGuard(nullptr);
  }
  // Opens the simulator's pty as COM com_. The test holds a descriptor of
  // its own, opened first, to read the line settings back.
  void open_serial(const SimProcess& sim) {
    // O_NOCTTY keeps the pty from becoming the test's controlling terminal, and O_NONBLOCK keeps
    // the open from waiting for a carrier. Read-only is enough, as termios calls need no write
    // access.
    tty_ = open(sim.pty().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(tty_, 0);
    ASSERT_EQ(SetComPortDevice(com_, sim.pty().c_str()), ResultOk);
    int index = 0;
    // address_ goes in as 0xFF and comes back as the reader's own address, which the later calls
    // then use.
    ASSERT_EQ(OpenComPort(com_, &address_, kBaud57600, &index), ResultOk);
  }
  void open_tcp(const SimProcess& sim) {
    ASSERT_EQ(OpenNetPort(sim.tcp_port(), "127.0.0.1", &address_, &tcp_), ResultOk);
  }
  // Line settings belong to the terminal and not to a descriptor, so tty_ shows what the library
  // set through its own.
  termios line() const {
    termios tty{};
    EXPECT_EQ(tcgetattr(tty_, &tty), 0);
    return tty;
  }
  // Uses a local 0xFF so that the query does not depend on address_ and leaves it alone. The reply
  // stays in info_ for the test to inspect.
  int information(int port) {
    unsigned char address = 0xFF;
    return info_.read(&address, port);
  }

  int com_ = 40;
  // -1 stands for "not open", here and for tty_.
  int tcp_ = -1;
  int tty_ = -1;
  unsigned char address_ = 0xFF;
  quorlin::test::Information info_;
};

TEST_F(ConfigE2E, SetAndGetEachSetting) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--pty"}));
  open_serial(sim);
  EXPECT_EQ(SetRegion(&address_, 0x31, 0x80, com_), ResultOk);
  EXPECT_EQ(SetInventoryScanTime(&address_, 0x14, com_), ResultOk);
  EXPECT_EQ(SetRfPower(&address_, 0x11, com_), ResultOk);
  EXPECT_EQ(BuzzerAndLEDControl(&address_, 1, 2, 3, com_), ResultOk);
  EXPECT_EQ(SetAntennaMultiplexing(&address_, 0x02, com_), ResultOk);
  EXPECT_EQ(SetCheckAnt(&address_, 0x01, com_), ResultOk);
  EXPECT_EQ(SetCommType(&address_, 0x01, com_), ResultOk);
  unsigned char tag_function = 0x05;
  EXPECT_EQ(SetTagCustomFunction(&address_, &tag_function, com_), ResultOk);
  EXPECT_EQ(tag_function, 0x05);
  unsigned char serial[4] = {0xCA, 0xFE, 0x00, 0x07};
  EXPECT_EQ(SetSeriaNo(&address_, serial, com_), ResultOk);
  EXPECT_EQ(SetWorkTime(&address_, 5, 7, com_), ResultOk);
  EXPECT_EQ(SetCustomFunction(&address_, 0x42, com_), ResultOk);

  unsigned char read_serial[4] = {};
  EXPECT_EQ(GetSeriaNo(&address_, read_serial, com_), ResultOk);
  EXPECT_EQ(Bytes(read_serial, read_serial + 4), Bytes(serial, serial + 4));
  unsigned char work[2] = {};
  EXPECT_EQ(GetWorkTime(&address_, &work[0], &work[1], com_), ResultOk);
  EXPECT_EQ(Bytes(work, work + 2), (Bytes{5, 7}));
  unsigned char function = 0;
  EXPECT_EQ(GetCustomFunction(&address_, &function, com_), ResultOk);
  EXPECT_EQ(function, 0x42);
  unsigned char version[2] = {};
  EXPECT_EQ(GetModuleVersion(&address_, version, com_), ResultOk);
  ASSERT_EQ(information(com_), ResultOk);
  // The reply has its own order, not that of the calls above: both region bytes, then power 0x11,
  // scan time 0x14 and antenna 0x02.
  EXPECT_EQ(Bytes(info_.bytes + 4, info_.bytes + 9), (Bytes{0x31, 0x80, 0x11, 0x14, 0x02}));
  EXPECT_EQ(info_.bytes[11], 0x01);
}

// Writes over TCP, reads back over the pty of the same process, then reads again from a second
// process that was given the same state file.
TEST_F(ConfigE2E, SettingsOutliveConnectionsTransportsAndRuns) {
  std::string folder_template = quorlin::test::temp_template("quorlin-state-test");
  char* folder = folder_template.data();
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string state = std::string(folder) + "/reader.json";
  {
    // The inner scope ends this simulator's lifetime before the second one starts on the same
    // state file.
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--pty", "--tcp", "0", "--state", state}));
    open_tcp(sim);
    ASSERT_EQ(SetWorkTime(&address_, 9, 8, tcp_), ResultOk);
    ASSERT_EQ(SetInventoryScanTime(&address_, 0x21, tcp_), ResultOk);
    ASSERT_EQ(CloseNetPort(tcp_), ResultOk);
    tcp_ = -1;
    open_serial(sim);
    unsigned char work[2] = {};
    EXPECT_EQ(GetWorkTime(&address_, &work[0], &work[1], com_), ResultOk);
    EXPECT_EQ(Bytes(work, work + 2), (Bytes{9, 8}));
    (void)CloseComPort();
  }
  SimProcess again;
  ASSERT_TRUE(again.start({"--tcp", "0", "--state", state}));
  open_tcp(again);
  unsigned char work[2] = {};
  EXPECT_EQ(GetWorkTime(&address_, &work[0], &work[1], tcp_), ResultOk);
  EXPECT_EQ(Bytes(work, work + 2), (Bytes{9, 8}));
  ASSERT_EQ(information(tcp_), ResultOk);
  // Byte 7 is the scan time, set to 0x21 over TCP in the first run.
  EXPECT_EQ(info_.bytes[7], 0x21);
  // rmdir removes only an empty folder, so the state file has to go first.
  std::remove(state.c_str());
  rmdir(folder);
}

TEST_F(ConfigE2E, NewAddressThenTalkAtIt) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--pty", "--address", "3"}));
  open_serial(sim);
  EXPECT_EQ(address_, 3);
  ASSERT_EQ(SetAddress(&address_, 0x0C, com_), ResultOk);
  // SetAddress updates the caller's variable too, so address_ can be used as it is for the next
  // command.
  EXPECT_EQ(address_, 0x0C);
  unsigned char old_address = 3;
  unsigned char function = 0;
  // Nobody answers at 3 any more, so the call ends as a communication error and not with a status
  // from the reader.
  EXPECT_EQ(GetCustomFunction(&old_address, &function, com_), ResultCommError);
  EXPECT_EQ(GetCustomFunction(&address_, &function, com_), ResultOk);
}

TEST_F(ConfigE2E, SerialGuardOption) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--pty", "--serial-guard", "1234"}));
  open_serial(sim);
  unsigned char serial[4] = {1, 2, 3, 4};
  EXPECT_NE(SetSeriaNo(&address_, serial, com_), ResultOk) << "the default guard is refused";
  // The same guard as the option's "1234", read as two hex bytes.
  const unsigned char guard[2] = {0x12, 0x34};
  ASSERT_EQ(SetSerialNumberGuard(guard), ResultOk);
  EXPECT_EQ(SetSeriaNo(&address_, serial, com_), ResultOk);
}

// Each code in turn: the host's line afterwards, and a command at that rate.
TEST_F(ConfigE2E, HostPortFollowsEveryCode) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--pty"}));
  open_serial(sim);
  struct Case {
    unsigned char code;
    int result;
    speed_t speed;
  };
  // The reader refuses 9 and 255 (a nonzero Status) and keeps its rate;
  // it takes 3 and 4 for 57600, which the host keeps.
  for (const Case& c :
       {Case{0, 0, B9600}, Case{1, 0, B19200}, Case{2, 0, B38400}, Case{6, 0, B115200},
        Case{5, 0, B57600}, Case{3, ResultParameterError, B57600},
        Case{4, ResultParameterError, B57600}, Case{9, 0xFD, B57600}, Case{255, 0xFD, B57600}}) {
    // The port stays open throughout, so each row starts at the rate the row before left. Code 5
    // comes after 6 and is thus a real change, from 115200 back to 57600; the rows after it expect
    // that rate to stay.
    SCOPED_TRACE(int{c.code});
    EXPECT_EQ(SetBaudRate(&address_, c.code, com_), c.result);
    const termios tty = line();
    EXPECT_EQ(cfgetospeed(&tty), c.speed);
    EXPECT_EQ(cfgetispeed(&tty), c.speed);
    EXPECT_EQ(tty.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tty.c_cflag & (PARENB | CSTOPB), 0u);
    // Proves that the reader moved as well: with the two ends at different rates this query would
    // fail.
    EXPECT_EQ(information(com_), ResultOk);
  }
}

// The reader switches whatever its reply says; the host follows it.
TEST_F(ConfigE2E, RepliesTheHostStillFollows) {
  struct Case {
    const char* fault;
    int result;
  };
  // A reply with another command byte still counts as success, and a status of 5 is handed back as
  // the result. In both cases the line must end at 115200.
  for (const Case& c : {Case{"0x28:recmd=0x99", ResultOk}, Case{"0x28:status=5", 0x05}}) {
    SCOPED_TRACE(c.fault);
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--pty", "--fault", c.fault}));
    open_serial(sim);
    EXPECT_EQ(SetBaudRate(&address_, 6, com_), c.result);
    const termios tty = line();
    EXPECT_EQ(cfgetospeed(&tty), static_cast<speed_t>(B115200));
    EXPECT_EQ(information(com_), ResultOk);
    (void)CloseComPort();
    // The next round opens another pty into tty_, so this one is closed here. The -1 keeps
    // TearDown from closing a number that may by then belong to something else.
    close(tty_);
    tty_ = -1;
  }
}

TEST_F(ConfigE2E, HostThatDoesNotFollowLosesTheReader) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--pty"}));
  open_serial(sim);
  ASSERT_EQ(SetBaudRate(&address_, 6, com_), ResultOk);
  ASSERT_EQ(information(com_), ResultOk);
  // Put the host back at 57600 behind the library's back.
  termios tty = line();
  // Changing the terminal through tty_ also changes it for the library's descriptor, while the
  // reader stays at 115200.
  cfsetispeed(&tty, B57600);
  cfsetospeed(&tty, B57600);
  ASSERT_EQ(tcsetattr(tty_, TCSANOW, &tty), 0);
  EXPECT_EQ(information(com_), ResultCommError);
}

TEST_F(ConfigE2E, BadCrcLeavesTheHostPortAlone) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--pty", "--fault", "0x28:crc"}));
  open_serial(sim);
  // Unlike a wrong command byte or a nonzero status, a reply that fails its CRC does not make the
  // host switch, so the line stays at 57600.
  EXPECT_EQ(SetBaudRate(&address_, 6, com_), ResultCrcError);
  const termios tty = line();
  EXPECT_EQ(cfgetospeed(&tty), static_cast<speed_t>(B57600));
}

// One reader is reached by two links here. The rate command travels over TCP, so the library
// leaves the serial port alone although the reader's serial side changes.
TEST_F(ConfigE2E, OverTcpTheHostPortStaysAsItWas) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--pty", "--tcp", "0"}));
  open_serial(sim);
  open_tcp(sim);
  EXPECT_EQ(SetBaudRate(&address_, 6, tcp_), ResultOk);
  const termios tty = line();
  EXPECT_EQ(cfgetospeed(&tty), static_cast<speed_t>(B57600));
  EXPECT_EQ(information(com_), ResultCommError) << "the reader's serial line is at 115200 now";
  EXPECT_EQ(SetBaudRate(&address_, 5, tcp_), ResultOk);
  // The reader has come back to 57600, where the host's line stayed all along, so the serial link
  // works again without being reopened.
  EXPECT_EQ(information(com_), ResultOk);
}

}  // namespace

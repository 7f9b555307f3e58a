// Opening and closing serial links: the state machine and its failures.
#include <gtest/gtest.h>

#include "api/quorlin.h"
#include "link/port_table.h"
#include "link/serial_settings.h"
#include "tests/support/library_state.h"
#include "tests/support/sim_peer.h"

namespace quorlin {
namespace {

// Drives serial ports through opening, probing, searching and closing, and checks both the
// caller's outputs and the library's port table. OpenComPort opens the device, sets it up and then
// asks the reader for its information; a port without an answer is closed again. OpenCom stops
// before the probe, so tests that use it need no simulated reader. Fault settings on the fake
// device must be in place before the open or close they are meant to affect.
constexpr unsigned char kBaud57600 = 5;

// Reads the port table directly, because a handle and an open flag can differ: OpenCom stores the
// handle but leaves the flag unset, while a successful OpenComPort sets both.
class SerialLink : public test::LibraryTest {
 protected:
  // A present port with a simulated reader at address 0x00 behind it.
  fake::SerialDevice& reader_on(int com) {
    fake::SerialDevice& device = fake::serial_device(com);
    device.link.set_peer(&reader_);
    return device;
  }
  bool is_open(int com) {
    return Module.PortTable.handle[static_cast<std::size_t>(com)] != platform::kInvalidHandle;
  }
  bool flagged(int com) { return Module.PortTable.open_flag[static_cast<std::size_t>(com)] != 0; }
  // One simulated reader serves each port it is attached to, so its request counts and faults are
  // shared between those ports.
  test::SimPeer reader_;
};

TEST_F(SerialLink, OpenProbesTheReaderAndLearnsItsAddress) {
  fake::SerialDevice& device = reader_on(7);
  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(OpenComPort(7, &address, 4, &index), ResultOk);
  EXPECT_EQ(index, 7);
  EXPECT_EQ(address, 0x00);
  EXPECT_TRUE(flagged(7));
  // The scan time is taken from the probe's reply, so this also shows that the reply was parsed.
  EXPECT_EQ(Module.InventoryScanTime[7], 0x0A);
  EXPECT_EQ(device.baud, 57600u);
  EXPECT_EQ(device.timeouts.read_interval_ms, kOpenTimeouts.read_interval_ms);
  EXPECT_EQ(device.timeouts.read_total_constant_ms, kOpenTimeouts.read_total_constant_ms);
  // As documented, apart from the library's constants: a read ends 10 ms
  // after the last byte, within 5 ms per byte plus 10 ms; writes take 20 ms
  // per byte plus 20 ms.
  EXPECT_EQ(device.timeouts.read_interval_ms, 10u);
  EXPECT_EQ(device.timeouts.read_total_multiplier_ms, 5u);
  EXPECT_EQ(device.timeouts.read_total_constant_ms, 10u);
  EXPECT_EQ(device.timeouts.write_total_multiplier_ms, 20u);
  EXPECT_EQ(device.timeouts.write_total_constant_ms, 20u);
  // The first frame goes to address 0xFF, the value the caller passed in, and the reader at 0x00
  // still answers it. That is how the address is learned.
  EXPECT_EQ(device.link.writes().front(), (fake::Bytes{0x04, 0xFF, 0x21, 0x19, 0x95}));
}

TEST_F(SerialLink, BaudCodesMapToHostRates) {
  struct Case {
    unsigned char code;
    std::uint32_t baud;
  };
  // Codes 3, 4 and 5 all give 57600. An unknown code such as 9 is not refused: the open succeeds
  // and the device is handed a rate of 0.
  for (const Case& c : {Case{0, 9600}, Case{1, 19200}, Case{2, 38400}, Case{3, 57600},
                        Case{4, 57600}, Case{5, 57600}, Case{6, 115200}, Case{9, 0}}) {
    test::reset_library();
    fake::SerialDevice& device = fake::serial_device(1);
    ASSERT_EQ(OpenCom(1, c.code), ResultOk);
    EXPECT_EQ(device.baud, c.baud) << "code " << int{c.code};
  }
}

TEST_F(SerialLink, AlreadyOpenIsRefusedWithoutTouchingTheIndex) {
  reader_on(2);
  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(OpenComPort(2, &address, kBaud57600, &index), ResultOk);
  // A value the call would not produce shows that a refused open leaves the index alone, unlike
  // the failed opens below, which set it to -1.
  index = 1234;
  EXPECT_EQ(OpenComPort(2, &address, kBaud57600, &index), ResultPortOpened);
  EXPECT_EQ(index, 1234);
}

TEST_F(SerialLink, OpenFailures) {
  struct Case {
    const char* name;
    int com;
    int open_failures;
    bool line_fails;
    bool timeouts_fail;
    bool reader;
    int result;
    int index;
    int open_attempts;
  };
  // An open_failures of -1 makes each attempt fail, and 4 lets the fifth through. Refused settings
  // or time-outs repeat the whole open, hence five attempts, but a silent reader costs only one,
  // since the probe has its own retries. COM0 and COM300 are rejected before the device is
  // touched.
  for (const Case& c : {
           Case{"missing device", 5, -1, false, false, false, ResultCommError, -1, 5},
           Case{"fifth attempt opens", 5, 4, false, false, true, ResultOk, 5, 5},
           Case{"settings refused", 5, 0, true, false, true, ResultCommError, -1, 5},
           Case{"time-outs refused", 5, 0, false, true, true, ResultCommError, -1, 5},
           Case{"no reader", 5, 0, false, false, false, ResultCommError, -1, 1},
           Case{"COM0", 0, 0, false, false, false, ResultCommError, -1, 0},
           Case{"COM300", 300, 0, false, false, false, ResultCommError, -1, 0},
       }) {
    SCOPED_TRACE(c.name);
    test::reset_library();
    fake::SerialDevice& device = c.reader ? reader_on(c.com) : fake::serial_device(c.com);
    device.open_failures = c.open_failures;
    device.line_fails = c.line_fails;
    device.timeouts_fail = c.timeouts_fail;
    unsigned char address = 0xFF;
    int index = 0;
    EXPECT_EQ(OpenComPort(c.com, &address, kBaud57600, &index), c.result);
    EXPECT_EQ(index, c.index);
    EXPECT_EQ(device.open_attempts, c.open_attempts);
    // After a failure the device must be closed too, or a handle would stay behind from an attempt
    // that got as far as opening it.
    EXPECT_EQ(device.is_open, c.result == ResultOk);
    if (c.result != ResultOk) {
      EXPECT_EQ(address, 0xFF);
    }
  }
}

TEST_F(SerialLink, SilentPortIsProbedTwiceAndCanBeOpenedAgain) {
  fake::SerialDevice& device = fake::serial_device(6);
  unsigned char address = 0xFF;
  int index = 0;
  EXPECT_EQ(OpenComPort(6, &address, kBaud57600, &index), ResultCommError);
  // Two writes are the two probe attempts, both made on the same open port.
  EXPECT_EQ(device.link.writes().size(), 2u);
  EXPECT_FALSE(is_open(6));
  EXPECT_FALSE(flagged(6));
  device.link.set_peer(&reader_);
  EXPECT_EQ(OpenComPort(6, &address, kBaud57600, &index), ResultOk);
}

TEST_F(SerialLink, SecondProbeAttemptCanPass) {
  reader_on(6);
  // The fault swallows only the first information request, so the second attempt gets its answer.
  reader_.model().set_fault(0x21, {.silent = true, .times = 1});
  unsigned char address = 0xFF;
  int index = 0;
  EXPECT_EQ(OpenComPort(6, &address, kBaud57600, &index), ResultOk);
  // The model counts the request it left unanswered as well.
  EXPECT_EQ(reader_.model().requests(0x21), 2);
}

TEST_F(SerialLink, AutoOpenFindsTheFirstAnsweringPort) {
  // The search has to pass a port that opens but stays silent and one that cannot be opened, then
  // stop at COM3 although COM4 would answer too.
  fake::serial_device(1);
  fake::serial_device(2).open_failures = -1;
  reader_on(3);
  reader_on(4);
  int com = 0;
  int index = 0;
  unsigned char address = 0xFF;
  EXPECT_EQ(AutoOpenComPort(&com, &address, kBaud57600, &index), ResultOk);
  EXPECT_EQ(com, 3);
  EXPECT_EQ(index, 3);
  EXPECT_FALSE(is_open(1));
  EXPECT_FALSE(is_open(2));
  EXPECT_TRUE(flagged(3));
  EXPECT_FALSE(is_open(4));
}

// When no port answers, the result is that of the last port tried, COM12: already open in the
// first search, silent in the second. Both outputs become -1 in the first.
TEST_F(SerialLink, AutoOpenReportsTheOutcomeOfCom12) {
  reader_on(12);
  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(OpenComPort(12, &address, kBaud57600, &index), ResultOk);
  int com = 0;
  EXPECT_EQ(AutoOpenComPort(&com, &address, kBaud57600, &index), ResultPortOpened);
  EXPECT_EQ(com, -1);
  EXPECT_EQ(index, -1);
  ASSERT_EQ(CloseSpecComPort(12), ResultOk);
  fake::serial_device(12).link.set_peer(nullptr);
  EXPECT_EQ(AutoOpenComPort(&com, &address, kBaud57600, &index), ResultCommError);
}

TEST_F(SerialLink, CloseOperations) {
  EXPECT_EQ(CloseComPort(), ResultOk);
  // Closing a port that is in range but not open succeeds; only numbers outside 1 to 255 are
  // refused.
  EXPECT_EQ(CloseSpecComPort(9), ResultOk);
  EXPECT_EQ(CloseSpecComPort(0), ResultPortInvalid);
  EXPECT_EQ(CloseSpecComPort(256), ResultPortInvalid);

  fake::serial_device(9);
  ASSERT_EQ(OpenCom(9, kBaud57600), ResultOk);  // open, never flagged
  fake::serial_device(9).close_fails = true;
  EXPECT_EQ(CloseSpecComPort(9), ResultCommError);
  // Closing all ports reports success even though this device refused to close, so the result
  // alone does not tell whether the entry is gone.
  EXPECT_EQ(CloseComPort(), ResultOk);
  EXPECT_TRUE(is_open(9)) << "a failed close keeps the entry";
  fake::serial_device(9).close_fails = false;
  EXPECT_EQ(CloseComPort(), ResultOk);
  EXPECT_FALSE(is_open(9));
}

TEST_F(SerialLink, OpenComAgainReleasesTheEarlierHandle) {
  fake::SerialDevice& device = fake::serial_device(8);
  ASSERT_EQ(OpenCom(8, kBaud57600), ResultOk);
  // A second OpenCom succeeds, where OpenComPort would report the port as open. A single close
  // then leaves the device closed, so the first handle was not left over.
  EXPECT_EQ(OpenCom(8, kBaud57600), ResultOk);
  EXPECT_TRUE(device.is_open);
  EXPECT_EQ(CloseSpecComPort(8), ResultOk);
  EXPECT_FALSE(device.is_open);
}

}  // namespace
}  // namespace quorlin

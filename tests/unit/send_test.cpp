// SendDataToPort on each transport.
#include <gtest/gtest.h>

#include "api/quorlin.h"
#include "link/module_state.h"
#include "tests/support/library_state.h"

namespace quorlin {
namespace {

// Sends one fixed five-byte frame through SendDataToPort over serial, TCP and USB links and checks
// the result, the bytes the fake device took and the time spent. The index passed to the call
// selects the link, so each test opens its link first, except the one for indexes never opened.
// The frame's first byte, 4, counts the bytes after it, and its last two are the CRC.
unsigned char kProbe[] = {0x04, 0x00, 0x21, 0xD9, 0x6A};

using Send = test::LibraryTest;

TEST_F(Send, SerialPurgesEverythingThenWritesTheFrame) {
  fake::Link& link = test::open_serial(2);
  link.deliver({0x11, 0x22});  // a stale reply waits
  fake::SerialDevice& device = fake::serial_device(2);
  // The count is taken after opening, so that purges made while the port was opened do not matter.
  const int purges = device.purges;
  EXPECT_EQ(SendDataToPort(kProbe, sizeof kProbe, 2), ResultOk);
  EXPECT_EQ(device.purges, purges + 1);
  EXPECT_EQ(device.last_purge, platform::kPurgeAll);
  EXPECT_EQ(link.available(), 0u);
  EXPECT_EQ(link.written(), std::vector<std::uint8_t>(kProbe, kProbe + 5));
}

TEST_F(Send, TcpForgetsThePreviousReplyButKeepsTheQueue) {
  fake::Link& link = test::open_tcp(6001);
  link.deliver({0x11, 0x22});
  std::fill(std::begin(exchange_state().ResponseFrame), std::end(exchange_state().ResponseFrame),
            0xEE);
  // The dirty mark is set to the full size to agree with the fill above, since the checks below
  // expect old bytes to be gone at index 0 and at 5999 alike.
  exchange_state().response_dirty = kResponseFrameSize;
  exchange_state().ResponseLength = 77;
  EXPECT_EQ(SendDataToPort(kProbe, sizeof kProbe, 6001), ResultOk);
  EXPECT_EQ(exchange_state().ResponseLength, 0);
  EXPECT_EQ(exchange_state().ResponseFrame[0], 0);
  EXPECT_EQ(exchange_state().ResponseFrame[5999], 0);
  EXPECT_EQ(link.available(), 2u);
  EXPECT_EQ(link.written(), std::vector<std::uint8_t>(kProbe, kProbe + 5));
}

TEST_F(Send, TcpTriesThreeSends) {
  test::open_tcp(6002);
  fake::TcpEndpoint& endpoint = fake::tcp_endpoint("127.0.0.1", 6002);
  endpoint.send_failures = 2;
  EXPECT_EQ(SendDataToPort(kProbe, sizeof kProbe, 6002), ResultOk);
  // Three failures use up all three tries, whereas the two set before left the third try to
  // succeed.
  endpoint.send_failures = 3;
  EXPECT_EQ(SendDataToPort(kProbe, sizeof kProbe, 6002), ResultCommError);
}

TEST_F(Send, TcpThatNeverBecomesWritableFailsAfterOneSecond) {
  test::open_tcp(6003);
  fake::tcp_endpoint("127.0.0.1", 6003).writable = false;
  EXPECT_EQ(SendDataToPort(kProbe, sizeof kProbe, 6003), ResultCommError);
  // Time is the fakes' own clock, so the wait can be checked to the millisecond.
  EXPECT_EQ(fake::elapsed_ms(), 1000u);
}

TEST_F(Send, TcpFrameTakenInPiecesGoesWholeOrFails) {
  struct Case {
    const char* name;
    std::uint32_t piece;
    std::size_t room;
    int result;
    std::size_t written;
    std::uint64_t elapsed;
  };
  // A piece of 0 sets no limit for one send, so only the room counts. With pieces of two the frame
  // goes as 2 + 2 + 1; with room for four, two pieces go out and the last byte waits one second
  // before the call fails. The bytes already taken stay written.
  for (const Case& c : {
           Case{"two bytes at a time", 2, SIZE_MAX, ResultOk, 5, 0},
           Case{"one byte at a time", 1, SIZE_MAX, ResultOk, 5, 0},
           Case{"three bytes, then full for good", 0, 3, ResultCommError, 3, 1000},
           Case{"two at a time, full after four", 2, 4, ResultCommError, 4, 1000},
       }) {
    // Each row needs a fresh library and clock, or written bytes and elapsed time would add up
    // over the rows.
    test::reset_library();
    test::open_tcp(6004);
    fake::TcpEndpoint& endpoint = fake::tcp_endpoint("127.0.0.1", 6004);
    endpoint.send_piece = c.piece;
    endpoint.room = c.room;
    EXPECT_EQ(SendDataToPort(kProbe, sizeof kProbe, 6004), c.result) << c.name;
    EXPECT_EQ(endpoint.link.written(),
              std::vector<std::uint8_t>(kProbe, kProbe + static_cast<std::ptrdiff_t>(c.written)))
        << c.name;
    EXPECT_EQ(fake::elapsed_ms(), c.elapsed) << c.name;
  }
}

TEST_F(Send, IndexesNeverOpened) {
  struct Case {
    int index;
    int result;
  };
  // The rows sit at the edges of the index ranges: 255 and 256 differ in result, as do 66559 and
  // 66560, while 0 and negative values count as invalid.
  for (const Case& c :
       {Case{1, ResultPortInvalid}, Case{255, ResultPortInvalid}, Case{256, ResultCommError},
        Case{1023, ResultCommError}, Case{1024, ResultCommError}, Case{0, ResultPortInvalid},
        Case{-3, ResultPortInvalid}, Case{65536, ResultCommError}, Case{66559, ResultCommError},
        Case{66560, ResultPortInvalid}}) {
    EXPECT_EQ(SendDataToPort(kProbe, sizeof kProbe, c.index), c.result) << c.index;
  }
}

TEST_F(Send, UsbResults) {
  using platform::UsbOutcome;
  struct Case {
    UsbOutcome outcome;
    int result;
  };
  test::open_usb(256);
  fake::UsbReader& reader = fake::usb_reader(0);
  for (const Case& c : {Case{UsbOutcome::kDone, ResultOk}, Case{UsbOutcome::kTimedOut, -1},
                        Case{UsbOutcome::kWaitFailed, -2}, Case{UsbOutcome::kRefused, -3}}) {
    // One outcome is queued for each send, so the rows cannot affect one another.
    reader.write_outcomes.push_back(c.outcome);
    EXPECT_EQ(SendDataToPort(kProbe, sizeof kProbe, 256), c.result);
  }
  // The limit for a USB write is 50 ms and includes the 50th: 51 gives the time-out result, 50
  // succeeds.
  reader.write_completion_ms = 51;
  EXPECT_EQ(SendDataToPort(kProbe, sizeof kProbe, 256), -1);
  reader.write_completion_ms = 50;
  EXPECT_EQ(SendDataToPort(kProbe, sizeof kProbe, 256), ResultOk);
}

}  // namespace
}  // namespace quorlin

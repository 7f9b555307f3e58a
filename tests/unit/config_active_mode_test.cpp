// ReadActiveModeData: what a reader sent by itself, read once from the
// link, on the virtual clock.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "api/quorlin.h"
#include "link/module_state.h"
#include "tests/support/library_state.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Calls ReadActiveModeData on fake serial, TCP and USB links and on indexes that belong to no
// link, and checks the result, the count and the bytes. The fixture's read() does each call,
// guards the end of the buffer and collects the delivered bytes in taken_, so a test can compare
// several calls with one sent stream. count_ starts at 77, a value no call here delivers, which
// shows whether the count was written. Tests that loop or go on after a successful read set these
// members back themselves.
constexpr std::uint8_t kCanary = 0xEE;
constexpr std::size_t kSerialMax = 1000;
constexpr std::size_t kTcpMax = 8000;

Bytes stream(std::size_t n) {
  Bytes bytes(n);
  // The values wrap from 255 to 0, so byte 256 is 0 again. A lost or swapped byte still shifts the
  // pattern and fails the comparison.
  std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
  return bytes;
}

class ActiveMode : public test::LibraryTest {
 protected:
  // One call into a buffer of exactly size bytes (plus a canary tail);
  // appends what it handed over to taken_.
  int read(int port, std::size_t size) {
    buffer_.assign(size + 16, kCanary);
    const int result = ReadActiveModeData(buffer_.data(), &count_, port);
    // The count is used only after success, because several failures leave it at 77 and no data
    // was delivered.
    if (result == ResultOk) {
      taken_.insert(taken_.end(), buffer_.begin(), buffer_.begin() + count_);
    }
    EXPECT_EQ(Bytes(buffer_.begin() + static_cast<std::ptrdiff_t>(size), buffer_.end()),
              Bytes(16, kCanary));
    return result;
  }
  Bytes buffer_;
  Bytes taken_;
  int count_ = 77;
};

TEST_F(ActiveMode, SerialReadsWhatWaitsAndLeavesTheRestQueued) {
  struct Case {
    std::size_t waiting;
    std::vector<int> counts;  // per call, until nothing is left
  };
  // 1500 waiting bytes take three calls: a full 1000, the remaining 500, and then one that finds
  // nothing.
  for (const Case& c : {Case{0, {0}}, Case{1000, {1000, 0}}, Case{1500, {1000, 500, 0}}}) {
    SCOPED_TRACE(c.waiting);
    test::reset_library();
    fake::Link& link = test::open_serial(3);
    // Taken after the open, so that purges made while opening are not blamed on the reads.
    const int purges = fake::serial_device(3).purges;
    if (c.waiting != 0) link.deliver(stream(c.waiting));
    taken_.clear();
    for (const int expected : c.counts) {
      count_ = 77;
      EXPECT_EQ(read(3, kSerialMax), expected != 0 ? ResultOk : ResultNoData);
      EXPECT_EQ(count_, expected) << "the count is written on serial, 0 too";
    }
    EXPECT_EQ(taken_, stream(c.waiting)) << "every byte, in order";
    EXPECT_EQ(fake::serial_device(3).purges, purges) << "nothing purged";
    EXPECT_TRUE(link.writes().empty()) << "nothing sent";
  }
}

TEST_F(ActiveMode, SerialPortNotOpen) {
  // Makes the fake device known without opening it, so the refusal is about the port not being
  // open.
  fake::serial_device(4);
  EXPECT_EQ(read(4, kSerialMax), ResultPortInvalid);
  EXPECT_EQ(count_, 77);
}

TEST_F(ActiveMode, TcpReceivesOnceWithinASecond) {
  fake::Link& link = test::open_tcp(test::kTestTcpPort);
  // The 9000 bytes exceed one call's 8000, so the second call must return the other 1000 without
  // losing any.
  link.deliver(stream(9000), 400);
  EXPECT_EQ(read(test::kTestTcpPort, kTcpMax), ResultOk);
  EXPECT_EQ(count_, 8000);
  EXPECT_EQ(read(test::kTestTcpPort, kTcpMax), ResultOk);
  EXPECT_EQ(count_, 1000);
  EXPECT_EQ(taken_, stream(9000));
  count_ = 77;
  const std::uint64_t start = fake::elapsed_ms();
  // The connection is still up but silent, so the call waits its full second before it fails.
  // After the hang-up below, the result is ResultNoData instead.
  EXPECT_EQ(read(test::kTestTcpPort, kTcpMax), ResultCommError);
  EXPECT_GE(fake::elapsed_ms() - start, 1000u);
  EXPECT_EQ(count_, 77);
  link.hang_up();
  EXPECT_EQ(read(test::kTestTcpPort, kTcpMax), ResultNoData);
  EXPECT_EQ(count_, 77);
}

// Every TCP index is read, the high ones too.
TEST_F(ActiveMode, TcpIndexesUpTo65535) {
  for (const int port : {1024, 19999, 20000, 65535}) {
    SCOPED_TRACE(port);
    fake::Link& link = test::open_tcp(port);
    link.deliver({0x05, 0x00, 0xEE});
    taken_.clear();
    EXPECT_EQ(read(port, kTcpMax), ResultOk);
    EXPECT_EQ(taken_, (Bytes{0x05, 0x00, 0xEE}));
  }
}

TEST_F(ActiveMode, OtherIndexesHaveNothingAtOnce) {
  test::open_usb(300).deliver(stream(10));
  // 66560 is 65536 + 1024, so an index cut to 16 bits would wrongly look like the first TCP index.
  // 300 is an open USB link with bytes waiting, and still gives nothing.
  for (const int port : {0, -1, 300, 66560}) {
    SCOPED_TRACE(port);
    // With size 0 the buffer is all canary, so even a single written byte is noticed.
    EXPECT_EQ(read(port, 0), ResultNoData);
    EXPECT_EQ(count_, 77);
    EXPECT_EQ(fake::elapsed_ms(), 0u);
  }
}

}  // namespace
}  // namespace quorlin

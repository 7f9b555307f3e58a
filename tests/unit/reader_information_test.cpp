// GetReaderInformation: request bytes, the order of the checks, write-back
// and what is copied out.
#include <gtest/gtest.h>

#include <array>

#include "api/quorlin.h"
#include "link/module_state.h"
#include "tests/support/library_state.h"

namespace quorlin {
namespace {

// Drives GetReaderInformation against a scripted serial peer: a test queues a reply with
// peer_.add_answer, calls through Outputs, then looks at the result code, the twelve output bytes,
// the address and the port's entry in Module.InventoryScanTime. Success writes the replying
// address and the data bytes back. The failures tried here leave the outputs, the address and the
// scan time as they were. The library's module and exchange state is shared, so tests that plant
// values there do so before the call.
constexpr int kCom = 5;
// One byte per output value, in the order values() collects them. None is 0xAA, so an output left
// unwritten stands out; 0x19 is the 25 expected as scan time.
const std::vector<std::uint8_t> kInfo = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
                                         0x16, 0x19, 0x18, 0x19, 0x1A, 0x1B};

// The outputs, each followed by a canary byte that must never change.
struct Outputs {
  // Two bytes to be filled and the canary 0xC5; the 0xAA marks what was not written.
  std::array<unsigned char, 3> version{0xAA, 0xAA, 0xC5};
  std::array<std::array<unsigned char, 2>, 10> single{};
  Outputs() {
    for (auto& b : single) b = {0xAA, 0xC5};
  }
  int call(unsigned char* address, int port) {
    return GetReaderInformation(address, version.data(), single[0].data(), single[1].data(),
                                single[2].data(), single[3].data(), single[4].data(),
                                single[5].data(), single[6].data(), single[7].data(),
                                single[8].data(), single[9].data(), port);
  }
  std::vector<std::uint8_t> values() const {
    std::vector<std::uint8_t> v{version[0], version[1]};
    for (const auto& b : single) v.push_back(b[0]);
    return v;
  }
  bool canaries_intact() const {
    if (version[2] != 0xC5) return false;
    for (const auto& b : single) {
      if (b[1] != 0xC5) return false;
    }
    return true;
  }
};

class ReaderInformation : public test::SerialPeerTest<kCom> {};

TEST_F(ReaderInformation, SendsTheFiveByteRequest) {
  unsigned char address = 0x00;
  Outputs out;
  (void)out.call(&address, kCom);
  // The leading 0x04 counts the bytes after it: address, command 0x21 and two CRC bytes. No answer
  // is queued, so the result is ignored.
  EXPECT_EQ(fake::serial_device(kCom).link.written(), (fake::Bytes{0x04, 0x00, 0x21, 0xD9, 0x6A}));
}

TEST_F(ReaderInformation, GoodReplyFillsEveryOutputAndTheScanTime) {
  peer_.add_answer(test::reply(0x03, 0x21, 0x00, kInfo), 2);
  unsigned char address = 0xFF;
  Outputs out;
  ASSERT_EQ(out.call(&address, kCom), ResultOk);
  // The broadcast-style 0xFF passed in is replaced by the address in the reply.
  EXPECT_EQ(address, 0x03);
  EXPECT_EQ(out.values(), kInfo);
  EXPECT_EQ(Module.InventoryScanTime[kCom], 25);
  EXPECT_TRUE(out.canaries_intact());
}

TEST_F(ReaderInformation, NeitherClearsTheFrameNorTouchesTheFlag) {
  peer_.add_answer(test::reply(0x03, 0x21, 0x00, kInfo), 2);
  // Index 4000 lies far behind the short reply, so only a clearing of the frame could change it.
  exchange_state().ResponseFrame[4000] = 0x77;
  exchange_state().InventoryWaitFlag = 1;
  // With the flag set, the scan time enters the receive's time limit, and 0 would shorten it to
  // 1000 ms in all.
  Module.InventoryScanTime[kCom] = 30;
  unsigned char address = 0xFF;
  Outputs out;
  ASSERT_EQ(out.call(&address, kCom), ResultOk);
  EXPECT_EQ(exchange_state().ResponseFrame[4000], 0x77);
  EXPECT_EQ(exchange_state().InventoryWaitFlag, 1);
}

struct FailCase {
  const char* name;
  std::vector<std::uint8_t> reply;
  int result;
};

class ReaderInformationFails : public ReaderInformation,
                               public ::testing::WithParamInterface<FailCase> {};

TEST_P(ReaderInformationFails, WritesNothing) {
  peer_.add_answer(GetParam().reply, 2);
  unsigned char address = 0xFF;
  Outputs out;
  EXPECT_EQ(out.call(&address, kCom), GetParam().result);
  EXPECT_EQ(address, 0xFF);
  EXPECT_EQ(out.values(), std::vector<std::uint8_t>(12, 0xAA));
  EXPECT_EQ(Module.InventoryScanTime[kCom], 0);
  EXPECT_TRUE(out.canaries_intact());
}

std::vector<std::uint8_t> with_bad_crc(std::vector<std::uint8_t> frame) {
  // Flips one bit in the first of the two closing CRC bytes; the frame is a copy, so the caller's
  // stays intact.
  frame[frame.size() - 2] ^= 0x40;
  return frame;
}

// A frame with two faults shows which check comes first: status 0x05 with a bad CRC gives
// ResultCrcError, not 0x05.
INSTANTIATE_TEST_SUITE_P(
    Replies, ReaderInformationFails,
    ::testing::Values(FailCase{"status_passed_through", test::reply(0x03, 0x21, 0x05, kInfo), 0x05},
                      FailCase{"command_mismatch", test::reply(0x03, 0x22, 0x00, kInfo),
                               ResultCommandMismatch},
                      FailCase{"crc_before_status",
                               with_bad_crc(test::reply(0x03, 0x21, 0x05, kInfo)), ResultCrcError},
                      FailCase{"crc_before_command",
                               with_bad_crc(test::reply(0x03, 0x22, 0x00, kInfo)), ResultCrcError},
                      FailCase{"no_reply", {}, ResultCommError}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(ReaderInformation, ShortReplyHandsOutOnlyTheBytesItCarried) {
  // A stale reply with other bytes stands in ResponseFrame behind it.
  std::fill(std::begin(exchange_state().ResponseFrame), std::end(exchange_state().ResponseFrame),
            0x66);
  exchange_state().response_dirty = kResponseFrameSize;
  peer_.add_answer(test::reply(0x03, 0x21, 0x00, {0x10, 0x11, 0x12}), 2);
  unsigned char address = 0xFF;
  Outputs out;
  ASSERT_EQ(out.call(&address, kCom), ResultOk);
  // Three data bytes fill both version bytes and the first single output; the rest must keep 0xAA,
  // not pick up the stale 0x66.
  std::vector<std::uint8_t> expected(12, 0xAA);
  expected[0] = 0x10;
  expected[1] = 0x11;
  expected[2] = 0x12;
  EXPECT_EQ(out.values(), expected);
  EXPECT_EQ(Module.InventoryScanTime[kCom], 0);
}

TEST_F(ReaderInformation, PortWithoutALink) {
  unsigned char address = 0xFF;
  Outputs out;
  EXPECT_EQ(out.call(&address, 9), ResultPortInvalid);
  // 70000 lies above the indexes that a receive accepts as TCP ports, while 9 is a low index with
  // no link open.
  EXPECT_EQ(out.call(&address, 70000), ResultPortInvalid);
}

}  // namespace
}  // namespace quorlin

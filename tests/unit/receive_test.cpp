// GetDataFromPort on each transport, on the virtual clock.
#include <gtest/gtest.h>

#include <vector>

#include "api/quorlin.h"
#include "link/module_state.h"
#include "tests/support/library_state.h"

namespace quorlin {
namespace {

using Kind = test::LinkKind;
using test::open_link;
using test::port_of;
constexpr int kTcpPort = test::kTestTcpPort;

class Receive : public test::LibraryTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    test::LibraryTest::SetUp();
    link_ = &open_link(GetParam());
  }
  fake::Link& link() { return *link_; }
  int port() const { return port_of(GetParam()); }
  // Receives into ResponseFrame as every command does.
  int receive() {
    start_ = fake::elapsed_ms();
    return GetDataFromPort(exchange_state().ResponseFrame, &exchange_state().ResponseLength,
                           port());
  }
  std::uint64_t took() const { return fake::elapsed_ms() - start_; }

  fake::Link* link_ = nullptr;
  std::uint64_t start_ = 0;
};

const std::vector<std::uint8_t> kInfoReply =
    test::reply(0x00, 0x21, 0x00, {0x03, 0x01, 0x0F, 0x02, 0x3E, 0x00, 0x1E, 0x0A, 0x01, 0, 0, 0});

std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& bytes, std::size_t from,
                                std::size_t to) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
          bytes.begin() + static_cast<std::ptrdiff_t>(std::min(to, bytes.size()))};
}

TEST_P(Receive, PiecesAreAssembledAndReturnAsSoonAsComplete) {
  link().deliver({{5, slice(kInfoReply, 0, 3)},
                  {40, slice(kInfoReply, 3, 10)},
                  {40, slice(kInfoReply, 10, 99)}});
  ASSERT_EQ(receive(), ResultOk);
  EXPECT_EQ(exchange_state().ResponseLength, static_cast<int>(kInfoReply.size()));
  EXPECT_EQ(
      std::vector<std::uint8_t>(exchange_state().ResponseFrame,
                                exchange_state().ResponseFrame + exchange_state().ResponseLength),
      kInfoReply);
  EXPECT_LT(took(), 200u);
}

TEST_P(Receive, BytesBeyondTheFrameMakeItOvershootAndFail) {
  std::vector<std::uint8_t> bytes = kInfoReply;
  bytes.push_back(0x00);
  link().deliver(bytes);
  EXPECT_EQ(receive(), ResultCommError);
  EXPECT_GT(took(), 2000u);
  EXPECT_LT(took(), 3100u);
}

TEST_P(Receive, FirstByteOfThreeOrLessCompletesOnlyOnTcp) {
  link().deliver({0x03, 0x00, 0x21, 0x00});
  if (GetParam() == Kind::kTcp) {
    EXPECT_EQ(receive(), ResultOk);
    EXPECT_EQ(exchange_state().ResponseLength, 4);
  } else {
    EXPECT_EQ(receive(), ResultCommError);
  }
}

TEST_P(Receive, SilenceFailsSoonAfterOneSecond) {
  EXPECT_EQ(receive(), ResultCommError);
  EXPECT_GT(took(), 1000u);
  EXPECT_LE(took(), 2000u);
}

TEST_P(Receive, NoMoreThan6000BytesAreGathered) {
  // A first byte of 0xFF asks for 256 bytes; the flood overshoots at once.
  std::vector<std::uint8_t> flood(7000, 0xFF);
  for (std::size_t at = 0; at < flood.size(); at += 500)
    link().deliver(slice(flood, at, at + 500), 1);
  std::vector<std::uint8_t> buffer(6000 + 64, 0xCD);
  std::int32_t length = 0;
  EXPECT_EQ(GetDataFromPort(buffer.data(), &length, port()), ResultCommError);
  EXPECT_LE(length, 6000);
  EXPECT_LE(exchange_state().ResponseLength, 6000);
  for (std::size_t i = 6000; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xCD) << "byte " << i;
}

// Both sides of each time limit. A pass ends when its read or wait does:
// serial reads last up to 510 ms (10 ms after a byte), a TCP wait up to
// 1000 ms, a USB poll 1 ms here (a byte counts from the poll's end). Each row names the last
// arrival time that still completes and is paired with one a millisecond later that fails.
struct LimitCase {
  const char* name;
  Kind kind;
  std::int32_t wait_flag;
  std::uint8_t scan_time;
  bool split;  // three bytes at 0 ms, the rest at arrive_ms
  std::uint32_t arrive_ms;
  int result;
};

class TimeLimit : public test::LibraryTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TimeLimit, HoldsOnBothSidesAndAcrossTheTickWrap) {
  const LimitCase& c = GetParam();
  for (const std::uint32_t start_tick : {0u, 0xFFFFFFFFu - 700u}) {
    test::reset_library(start_tick);
    fake::Link& link = open_link(c.kind);
    exchange_state().InventoryWaitFlag = c.wait_flag;
    Module.InventoryScanTime[static_cast<std::size_t>(port_of(c.kind))] = c.scan_time;
    if (c.split) {
      link.deliver(slice(kInfoReply, 0, 3), 0);
      link.deliver(slice(kInfoReply, 3, 99), c.arrive_ms);
    } else {
      link.deliver(kInfoReply, c.arrive_ms);
    }
    EXPECT_EQ(GetDataFromPort(exchange_state().ResponseFrame, &exchange_state().ResponseLength,
                              port_of(c.kind)),
              c.result)
        << "start tick " << start_tick;
  }
}

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

constexpr int kOk = ResultOk;
constexpr int kFail = ResultCommError;

INSTANTIATE_TEST_SUITE_P(
    Limits, TimeLimit,
    ::testing::Values(
        // Silence: nothing by the first pass that ends after 1000 ms.
        LimitCase{"serial_silence_inside", Kind::kSerial, 0, 0, false, 1020, kOk},
        LimitCase{"serial_silence_outside", Kind::kSerial, 0, 0, false, 1021, kFail},
        LimitCase{"tcp_silence_inside", Kind::kTcp, 0, 0, false, 2000, kOk},
        LimitCase{"tcp_silence_outside", Kind::kTcp, 0, 0, false, 2001, kFail},
        LimitCase{"usb_silence_inside", Kind::kUsb, 0, 0, false, 1001, kOk},
        LimitCase{"usb_silence_outside", Kind::kUsb, 0, 0, false, 1002, kFail},
        // A started reply may take until 2000 ms.
        LimitCase{"serial_total_inside", Kind::kSerial, 0, 0, true, 2050, kOk},
        LimitCase{"serial_total_outside", Kind::kSerial, 0, 0, true, 2051, kFail},
        LimitCase{"tcp_total_inside", Kind::kTcp, 0, 0, true, 3000, kOk},
        LimitCase{"tcp_total_outside", Kind::kTcp, 0, 0, true, 3001, kFail},
        LimitCase{"usb_total_inside", Kind::kUsb, 0, 0, true, 2001, kOk},
        LimitCase{"usb_total_outside", Kind::kUsb, 0, 0, true, 2002, kFail},
        // With the inventory flag and a scan time of 25: until 3500 ms.
        LimitCase{"serial_stretched_inside", Kind::kSerial, 1, 25, true, 3580, kOk},
        LimitCase{"serial_stretched_outside", Kind::kSerial, 1, 25, true, 3581, kFail},
        LimitCase{"tcp_stretched_inside", Kind::kTcp, 1, 25, true, 4000, kOk},
        LimitCase{"tcp_stretched_outside", Kind::kTcp, 1, 25, true, 4001, kFail},
        LimitCase{"usb_stretched_inside", Kind::kUsb, 1, 25, true, 3501, kOk},
        LimitCase{"usb_stretched_outside", Kind::kUsb, 1, 25, true, 3502, kFail},
        // The stretch does not lengthen the silence limit.
        LimitCase{"serial_stretched_silence", Kind::kSerial, 1, 25, false, 1021, kFail},
        // Scan time 0 with the flag: 1000 ms in all.
        LimitCase{"serial_scan_zero_inside", Kind::kSerial, 1, 0, true, 1030, kOk},
        LimitCase{"serial_scan_zero_outside", Kind::kSerial, 1, 0, true, 1031, kFail}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

using ReceiveEdges = test::LibraryTest;

TEST_F(ReceiveEdges, IndexesWithoutALinkAreRefusedAtOnce) {
  for (const int index : {0, 7, 300, -1, 66560, 1 << 30}) {
    std::int32_t length = 99;
    EXPECT_EQ(GetDataFromPort(exchange_state().ResponseFrame, &length, index), ResultPortInvalid)
        << index;
    EXPECT_EQ(length, 0);
  }
  EXPECT_EQ(fake::elapsed_ms(), 0u);
}

TEST_F(ReceiveEdges, TcpIndexNeverOpenedTimesOut) {
  for (const int index : {5000, 65536, 66559}) {
    test::reset_library();
    std::int32_t length = 0;
    EXPECT_EQ(GetDataFromPort(exchange_state().ResponseFrame, &length, index), ResultCommError)
        << index;
    EXPECT_GE(fake::elapsed_ms(), 1000u) << index;
  }
}

TEST_F(ReceiveEdges, TcpBytesOfALateReplySpoilTheNext) {
  fake::Link& link = test::open_tcp(kTcpPort);
  link.deliver(kInfoReply, 2500);
  EXPECT_EQ(
      GetDataFromPort(exchange_state().ResponseFrame, &exchange_state().ResponseLength, kTcpPort),
      ResultCommError);
  fake::advance(600);  // the late reply is in, then the next one comes
  link.deliver(kInfoReply, 0);
  EXPECT_EQ(
      GetDataFromPort(exchange_state().ResponseFrame, &exchange_state().ResponseLength, kTcpPort),
      ResultCommError);
  EXPECT_EQ(exchange_state().ResponseLength, 2 * static_cast<int>(kInfoReply.size()));
}

INSTANTIATE_TEST_SUITE_P(Transports, Receive,
                         ::testing::Values(Kind::kSerial, Kind::kTcp, Kind::kUsb),
                         [](const auto& test_info) {
                           return std::string(test::link_kind_name(test_info.param));
                         });

}  // namespace
}  // namespace quorlin

// The reader's tag-record buffer: GetDataFromPort1's end rule and limits on
// the virtual clock, and GetTagBufferInfo's walk over the records.
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "link/module_state.h"
#include "tests/support/library_state.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = test::LinkKind;
constexpr std::uint8_t kCmd = 0x43;
constexpr std::uint8_t kRecordStatus = 0x01;
constexpr std::uint8_t kCanary = 0xEE;

// A record of 12 + c bytes: eleven leading bytes, c, then c more.
Bytes record(std::uint8_t c, std::uint8_t seed) {
  Bytes r(12u + c);
  std::iota(r.begin(), r.end(), seed);
  r[11] = c;
  return r;
}
Bytes record_frame(const Bytes& rec, std::uint8_t status = kRecordStatus) {
  return test::reply(0x00, kCmd, status, rec);
}
const Bytes kEndFrame = test::reply(0x00, kCmd, 0);

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
Bytes slice(const Bytes& bytes, std::size_t from, std::size_t to) {
  return {bytes.begin() + static_cast<std::ptrdiff_t>(from),
          bytes.begin() + static_cast<std::ptrdiff_t>(std::min(to, bytes.size()))};
}

// ---- GetDataFromPort1 ------------------------------------------------------

struct EndCase {
  const char* name;
  std::vector<fake::Chunk> chunks;
  int result;
  std::size_t length;  // gathered on success
};

class EndRule : public test::LibraryTest, public ::testing::WithParamInterface<Kind> {};

TEST_P(EndRule, CompletesOnAWholeEndFrame) {
  const Bytes rec = record_frame(record(12, 0x10));
  const Bytes first_ok = record_frame(record(0, 0x20), 0);
  const Bytes refusal = test::reply(0x00, kCmd, 0x05);
  const Bytes stray = {0x09, 0x00, 0x43};
  const EndCase cases[] = {
      {"empty_buffer", {{1, kEndFrame}}, ResultOk, 6},
      {"first_status_ignored_when_others_follow",
       {{1, joined({first_ok, rec})}, {300, kEndFrame}},
       ResultOk,
       first_ok.size() + rec.size() + 6},
      {"lone_refusal", {{1, refusal}}, ResultCommError, 0},
      {"trailing_bytes", {{1, joined({rec, kEndFrame, stray})}}, ResultOk, rec.size() + 9},
      {"end_frame_cut_after_its_status",
       {{1, joined({rec, slice(kEndFrame, 0, 4)})}, {400, slice(kEndFrame, 4, 6)}},
       ResultOk,
       rec.size() + 6},
      {"crc_of_the_end_frame_never_comes",
       {{1, joined({rec, slice(kEndFrame, 0, 4)})}},
       ResultCommError,
       0},
      {"pieces_and_an_empty_read",
       {{1, slice(rec, 0, 5)}, {700, slice(rec, 5, 99)}, {100, kEndFrame}},
       ResultOk,
       rec.size() + 6},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    test::reset_library();
    fake::Link& link = test::open_link(GetParam());
    link.deliver(c.chunks);
    Bytes buffer(6000, kCanary);
    int length = -1;
    EXPECT_EQ(GetDataFromPort1(buffer.data(), &length, test::port_of(GetParam())), c.result);
    if (c.result != ResultOk) continue;
    EXPECT_EQ(length, static_cast<int>(c.length));
    Bytes all;
    for (const fake::Chunk& chunk : c.chunks) all = joined({all, chunk.bytes});
    EXPECT_EQ(slice(buffer, 0, c.length), all);
  }
}

TEST_P(EndRule, LoneRefusalCostsTheWholeLimit) {
  fake::Link& link = test::open_link(GetParam());
  link.deliver(test::reply(0x00, kCmd, 0x05), 1);
  unsigned char address = 0;
  Bytes records(6000, kCanary);
  int count = 77;
  EXPECT_EQ(GetTagBufferInfo(&address, records.data(), &count, test::port_of(GetParam())),
            ResultCommError);
  EXPECT_GT(fake::elapsed_ms(), 6000u);
  EXPECT_EQ(count, 77);
}

// On TCP the CRC of an end frame cut after its Status belongs to it, not to
// the next reply.
TEST_P(EndRule, TheNextReplyStartsClean) {
  fake::Link& link = test::open_link(GetParam());
  link.deliver({{1, slice(kEndFrame, 0, 4)}, {300, slice(kEndFrame, 4, 6)}});
  Bytes buffer(6000);
  int length = 0;
  ASSERT_EQ(GetDataFromPort1(buffer.data(), &length, test::port_of(GetParam())), ResultOk);
  link.deliver(test::reply(0x00, 0x21, 0), 5);
  EXPECT_EQ(GetDataFromPort(exchange_state().ResponseFrame, &exchange_state().ResponseLength,
                            test::port_of(GetParam())),
            ResultOk);
}

INSTANTIATE_TEST_SUITE_P(Transports, EndRule,
                         ::testing::Values(Kind::kSerial, Kind::kTcp, Kind::kUsb),
                         [](const auto& test_info) {
                           return test::link_kind_name(test_info.param);
                         });

// Both limits on each link, whatever InventoryWaitFlag says. A pass ends as
// its read or wait does: serial reads up to 510 ms (10 ms after a byte), a
// TCP wait up to 1000 ms, a USB poll 1 ms. Each row names the last arrival
// that still completes, paired with one a millisecond later that fails.
struct LimitCase {
  const char* name;
  Kind kind;
  bool split;  // three bytes at 0 ms, the rest at arrive_ms
  std::uint32_t arrive_ms;
  int result;
};

class TagBufferLimit : public test::LibraryTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(TagBufferLimit, HoldsOnBothSides) {
  const LimitCase& c = GetParam();
  for (const std::int32_t flag : {0, 1}) {
    SCOPED_TRACE(flag);
    test::reset_library();
    fake::Link& link = test::open_link(c.kind);
    exchange_state().InventoryWaitFlag = flag;
    Module.InventoryScanTime[static_cast<std::size_t>(test::port_of(c.kind))] = 255;
    if (c.split) {
      link.deliver(slice(kEndFrame, 0, 3), 0);
      link.deliver(slice(kEndFrame, 3, 6), c.arrive_ms);
    } else {
      link.deliver(kEndFrame, c.arrive_ms);
    }
    Bytes buffer(6000);
    int length = 0;
    EXPECT_EQ(GetDataFromPort1(buffer.data(), &length, test::port_of(c.kind)), c.result);
  }
}

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, TagBufferLimit,
    ::testing::Values(
        // Silence: nothing by the first pass that ends after 2000 ms.
        LimitCase{"serial_silence_inside", Kind::kSerial, false, 2040, ResultOk},
        LimitCase{"serial_silence_outside", Kind::kSerial, false, 2041, ResultCommError},
        LimitCase{"tcp_silence_inside", Kind::kTcp, false, 3000, ResultOk},
        LimitCase{"tcp_silence_outside", Kind::kTcp, false, 3001, ResultCommError},
        LimitCase{"usb_silence_inside", Kind::kUsb, false, 2001, ResultOk},
        LimitCase{"usb_silence_outside", Kind::kUsb, false, 2002, ResultCommError},
        // A started reply may take until 6000 ms.
        LimitCase{"serial_total_inside", Kind::kSerial, true, 6130, ResultOk},
        LimitCase{"serial_total_outside", Kind::kSerial, true, 6131, ResultCommError},
        LimitCase{"tcp_total_inside", Kind::kTcp, true, 7000, ResultOk},
        LimitCase{"tcp_total_outside", Kind::kTcp, true, 7001, ResultCommError},
        LimitCase{"usb_total_inside", Kind::kUsb, true, 6001, ResultOk},
        LimitCase{"usb_total_outside", Kind::kUsb, true, 6002, ResultCommError}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// ---- GetTagBufferInfo ------------------------------------------------------

class TagBuffer : public test::SerialPeerTest<3> {
 protected:
  // The records and their count for one reply; the buffer keeps its canary
  // behind what was written.
  int read(const Bytes& reply, Bytes* records, int* count) {
    peer_.add_answer(reply, 2);
    records->assign(6000 + 64, kCanary);
    return GetTagBufferInfo(&address_, records->data(), count, 3);
  }
  unsigned char address_ = 0x05;
};

TEST_F(TagBuffer, SendsTheRequestAndWritesNoAddress) {
  Bytes records;
  int count = -1;
  ASSERT_EQ(read(joined({record_frame(record(1, 0)), kEndFrame}), &records, &count), ResultOk);
  EXPECT_EQ(link_->writes().back(), test::request(0x05, kCmd));
  EXPECT_EQ(address_, 0x05);
}

TEST_F(TagBuffer, WalksTheRecords) {
  struct Case {
    const char* name;
    Bytes reply;
    Bytes records;
  };
  const Bytes a = record(12, 0x10);
  const Bytes b = record(0, 0x40);
  Bytes overlong = record(0, 0x60);
  overlong[11] = 200;  // its count runs past its frame
  Bytes past_all = record(2, 0x70);
  past_all[11] = 255;  // and past everything gathered
  const Bytes short_frame = test::reply(0x00, kCmd, kRecordStatus, {1, 2, 3});
  std::vector<Case> cases = {
      {"empty", kEndFrame, {}},
      {"two_records", joined({record_frame(a), record_frame(b), kEndFrame}), joined({a, b})},
      {"count_past_its_frame", joined({record_frame(overlong), record_frame(b), kEndFrame}), b},
      {"count_past_the_gathered_bytes",
       joined({record_frame(a), record_frame(past_all), kEndFrame}), a},
      {"frame_too_short_for_a_count", joined({record_frame(a), short_frame, kEndFrame}), a},
      {"first_frame_status_0_is_a_record", joined({record_frame(a, 0), kEndFrame}), a},
      {"stray_frame_behind_the_end", joined({record_frame(a), kEndFrame, record_frame(b)}), a},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes records;
    int count = -1;
    ASSERT_EQ(read(c.reply, &records, &count), ResultOk);
    EXPECT_EQ(count, static_cast<int>(c.records.size()));
    EXPECT_EQ(slice(records, 0, c.records.size()), c.records);
    EXPECT_EQ(Bytes(records.begin() + static_cast<std::ptrdiff_t>(c.records.size()), records.end()),
              Bytes(records.size() - c.records.size(), kCanary))
        << "nothing behind the records";
  }
}

// Frames whose counts claim far more than they hold, 6000 bytes of them:
// by their counts they add up to some 90000 bytes.
TEST_F(TagBuffer, CountsThatAddUpPastTheBufferGiveNothing) {
  Bytes liar = record(0, 0x01);
  liar[11] = 255;
  Bytes reply;
  while (reply.size() + 17 + 6 <= 6000) reply = joined({reply, record_frame(liar)});
  reply = joined({reply, kEndFrame});
  Bytes records;
  int count = -1;
  ASSERT_EQ(read(reply, &records, &count), ResultOk);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(records, Bytes(6064, kCanary));
}

TEST_F(TagBuffer, AFullBufferOfTheLargestRecords) {
  Bytes reply;
  Bytes expected;
  for (std::uint8_t n = 0; n < 23; ++n) {
    const Bytes rec = record(238, n);
    reply = joined({reply, record_frame(rec)});
    expected = joined({expected, rec});
  }
  reply = joined({reply, kEndFrame});
  ASSERT_LE(reply.size(), 6000u);
  Bytes records;
  int count = -1;
  ASSERT_EQ(read(reply, &records, &count), ResultOk);
  EXPECT_EQ(count, 23 * 250);
  EXPECT_EQ(slice(records, 0, expected.size()), expected);
}

TEST_F(TagBuffer, FewerThanSixBytesFail) {
  Bytes records;
  int count = 77;
  // A lone whole frame with Status 0 ends the receive, but holds 4 bytes.
  EXPECT_EQ(read({0x03, 0x00, kCmd, 0x00}, &records, &count), ResultCommError);
  EXPECT_EQ(count, 77);
}

}  // namespace
}  // namespace quorlin

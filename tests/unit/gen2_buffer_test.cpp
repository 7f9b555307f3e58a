// The reader-side inventory buffer: the buffer inventory's request and
// counts, the outputs taken whatever the Status, the buffer-read walk, and
// the two receive routines' end rules and limits.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "api/quorlin.h"
#include "gen2/buffer_walk.h"
#include "link/module_state.h"
#include "tests/support/library_state.h"
#include "tests/support/sim_peer.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = test::LinkKind;
constexpr int kCom = 5;

unsigned char kMaskAddress[2] = {0x00, 0x20};
unsigned char kMaskData[32] = {0xE2, 0x00, 0x34, 0x12};

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// A buffer-read frame: record count, then records.
Bytes buffer_frame(std::uint8_t status, std::uint8_t count, const Bytes& records) {
  Bytes data{count};
  data.insert(data.end(), records.begin(), records.end());
  return test::reply(0x00, 0x72, status, data);
}

class Gen2Buffer : public test::SerialPeerTest<kCom> {};

int inventory_buffer(unsigned char mask_switch, unsigned char pair_switch,
                     unsigned char triple_switch, int* first, int* second, int port = kCom) {
  unsigned char address = 0x00;
  return InventoryBuffer_G2(&address, 0x04, 0x00, 0x01, kMaskAddress, 12, kMaskData, mask_switch,
                            0x02, 0x06, pair_switch, 0x00, 0x80, 0x0A, triple_switch, first, second,
                            port);
}

TEST_F(Gen2Buffer, InventorySendsTheFullInventoryRequestUnderItsOwnCode) {
  for (int combo = 0; combo < 8; ++combo) {
    SCOPED_TRACE(::testing::Message() << "combination " << combo);
    // A switch byte other than 1 leaves its block out.
    const unsigned char mask_switch = (combo & 1) != 0 ? 1 : 2;
    const unsigned char pair_switch = (combo & 2) != 0 ? 1 : 0;
    const unsigned char triple_switch = (combo & 4) != 0 ? 1 : 255;
    unsigned char address = 0x00;
    std::vector<unsigned char> records(6000);
    unsigned char first_byte = 0;
    int record_bytes = 0;
    int tag_count = 0;
    (void)Inventory_G2(&address, 0x04, 0x00, 0x01, kMaskAddress, 12, kMaskData, mask_switch, 0x02,
                       0x06, pair_switch, 0x00, 0x80, 0x0A, triple_switch, records.data(),
                       &first_byte, &record_bytes, &tag_count, kCom);
    const Bytes inventory = link_->writes().back();
    int first = 0;
    int second = 0;
    (void)inventory_buffer(mask_switch, pair_switch, triple_switch, &first, &second);
    const Bytes data(inventory.begin() + 3, inventory.end() - 2);
    EXPECT_EQ(link_->writes().back(), test::request(0x00, 0x18, data));
    EXPECT_EQ(data.size(), 2u + ((combo & 1) != 0 ? 6u : 0u) + ((combo & 2) != 0 ? 2u : 0u) +
                               ((combo & 4) != 0 ? 3u : 0u));
  }
}

// The counts of the buffer inventory, the buffer count and the save length
// are written from the reply's data positions whatever the Status, but only
// as far as the reply carries them.
TEST_F(Gen2Buffer, InventoryCountsWhateverTheStatus) {
  struct Case {
    const char* name;
    std::uint8_t status;
    Bytes data;
    int result;
    int first;
    int second;
  };
  for (const Case& c : {
           Case{"counts", 0x00, {0x01, 0x2C, 0x00, 0x05}, 0, 300, 5},
           Case{"zero counts", 0x00, {0x00, 0x00, 0x00, 0x00}, 0, 0, 0},
           Case{"another status still writes", 0x05, {0x00, 0x02, 0x01, 0x00}, 0x05, 2, 256},
           Case{"status 0xFC is a Status too", 0xFC, {0x00, 0x03, 0x00, 0x04}, 0xFC, 3, 4},
           Case{"only a Status writes no count", 0x00, {}, 0, -7, -7},
           Case{"three bytes write the first count", 0x00, {0xFF, 0xFF, 0x01}, 0, 65535, -7},
           Case{"one byte writes none", 0x05, {0x01}, 0x05, -7, -7},
       }) {
    SCOPED_TRACE(c.name);
    peer_.add_answer(test::reply(0x07, 0x18, c.status, c.data), 3);
    int first = -7;
    int second = -7;
    unsigned char address = 0xFF;
    EXPECT_EQ(InventoryBuffer_G2(&address, 0x04, 0x00, 0, nullptr, 0, nullptr, 0, 0, 0, 0, 0, 0, 0,
                                 0, &first, &second, kCom),
              c.result);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
    EXPECT_EQ(address, 0xFF) << "never written back";
    EXPECT_EQ(exchange_state().InventoryWaitFlag, 0);
  }
}

TEST_F(Gen2Buffer, CountAndSaveLengthWhateverTheStatus) {
  struct Case {
    const char* name;
    std::uint8_t status;
    Bytes data;
    int result;
    int count;
    int save_length;
  };
  for (const Case& c : {
           Case{"status 0", 0x00, {0x01, 0x02}, 0, 0x0102, 0x01},
           Case{"zero", 0x00, {0x00, 0x00}, 0, 0, 0},
           Case{"another status", 0x0E, {0x00, 0x09}, 0x0E, 9, 0},
           Case{"one byte", 0x00, {0x08}, 0, -7, 8},
           Case{"only a Status", 0x00, {}, 0, -7, 0xEE},
       }) {
    SCOPED_TRACE(c.name);
    peer_.add_answer(test::reply(0x07, 0x74, c.status, c.data), 3);
    peer_.add_answer(test::reply(0x07, 0x71, c.status, c.data), 3);
    unsigned char address = 0xFF;
    int count = -7;
    unsigned char save_length = 0xEE;
    EXPECT_EQ(GetBufferCnt_G2(&address, &count, kCom), c.result);
    EXPECT_EQ(GetSaveLen(&address, &save_length, kCom), c.result);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(save_length, c.save_length);
    EXPECT_EQ(address, 0xFF);
  }
}

TEST_F(Gen2Buffer, FailedChecksWriteNothing) {
  Bytes bad_crc = test::reply(0x07, 0x74, 0, {0x00, 0x05});
  bad_crc[4] ^= 0x40;
  peer_.add_answer(bad_crc, 3);
  peer_.add_answer(test::reply(0x07, 0x71, 0, {0x00, 0x05}), 3);
  unsigned char address = 0xFF;
  int count = -7;
  EXPECT_EQ(GetBufferCnt_G2(&address, &count, kCom), ResultCrcError);
  EXPECT_EQ(count, -7);
  EXPECT_EQ(GetBufferCnt_G2(&address, &count, kCom), ResultCommandMismatch);
  EXPECT_EQ(count, -7);
}

// ReadBuffer_G2's outputs, the records guarded behind 6000 bytes.
struct ReadOutputs {
  std::vector<unsigned char> records = std::vector<unsigned char>(6000 + 64, 0xCD);
  int record_bytes = -7;
  int record_count = 99;
  Bytes taken() const {
    return Bytes(records.begin(), records.begin() + std::max(record_bytes, 0));
  }
  bool guard_intact() const {
    for (std::size_t i = static_cast<std::size_t>(std::max(record_bytes, 0)); i < records.size();
         ++i) {
      if (records[i] != 0xCD) return false;
    }
    return true;
  }
};

int read_buffer(ReadOutputs& out, int port = kCom) {
  unsigned char address = 0xFF;
  const int result =
      ReadBuffer_G2(&address, &out.record_bytes, &out.record_count, out.records.data(), port);
  EXPECT_EQ(address, 0xFF);
  return result;
}

TEST_F(Gen2Buffer, ReadWalksTheFrames) {
  const Bytes len5_more = test::reply(0, 0x72, 3);
  const Bytes len5_last = test::reply(0, 0x72, 1);
  struct Case {
    const char* name;
    Bytes reply;
    int result;
    int count;
    Bytes records;
  };
  for (const Case& c : {
           Case{"3, 3, 1",
                joined({buffer_frame(3, 1, {0xA1, 0xA2}), buffer_frame(3, 2, {0xB1}),
                        buffer_frame(1, 3, {0xC1, 0xC2, 0xC3})}),
                1,
                6,
                {0xA1, 0xA2, 0xB1, 0xC1, 0xC2, 0xC3}},
           Case{"a Status-1 frame in the middle does not stop it",
                joined({buffer_frame(3, 1, {0xA1}), buffer_frame(1, 1, {0xB1}),
                        buffer_frame(1, 1, {0xC1})}),
                1,
                3,
                {0xA1, 0xB1, 0xC1}},
           Case{"a stray Status ends it, what came before is kept",
                joined({buffer_frame(3, 1, {0xA1}), buffer_frame(0xFB, 4, {0xB1}),
                        buffer_frame(1, 1, {0xC1})}),
                0xFB,
                1,
                {0xA1}},
           Case{"frames without a count byte give nothing",
                joined({len5_more, buffer_frame(3, 2, {0xB1, 0xB2}), len5_last}),
                1,
                2,
                {0xB1, 0xB2}},
           Case{"a frame with a count and no records",
                joined({buffer_frame(3, 4, {}), len5_last}),
                1,
                4,
                {}},
           Case{"one 7-byte frame", buffer_frame(1, 0, {}), 1, 0, {}},
           Case{"fewer than 11 bytes give 0 and 0",
                buffer_frame(1, 9, {0x01, 0x02, 0x03}),
                1,
                0,
                {}},
       }) {
    SCOPED_TRACE(c.name);
    test::reset_library();
    fake::ScriptedPeer peer;
    peer.add_answer(c.reply, 3);
    test::open_serial(kCom).set_peer(&peer);
    ReadOutputs out;
    EXPECT_EQ(read_buffer(out), c.result);
    EXPECT_EQ(out.record_count, c.count);
    EXPECT_EQ(out.taken(), c.records);
    EXPECT_TRUE(out.guard_intact());
  }
}

TEST_F(Gen2Buffer, ReadGathersExactly6000BytesAndNoMore) {
  // 23 full frames of 256 bytes and a last one: 6000 bytes, then 6001.
  for (const std::size_t last_records : {105u, 106u}) {
    SCOPED_TRACE(::testing::Message() << last_records << " records in the last frame");
    test::reset_library();
    fake::ScriptedPeer peer;
    std::vector<fake::Chunk> chunks;
    for (int i = 0; i < 23; ++i) chunks.push_back({1, buffer_frame(3, 1, Bytes(249, 0x11))});
    chunks.push_back({1, buffer_frame(1, 2, Bytes(last_records, 0x22))});
    peer.add_answer(chunks);
    test::open_serial(kCom).set_peer(&peer);
    ReadOutputs out;
    const int result = read_buffer(out);
    if (last_records == 105) {
      EXPECT_EQ(result, 1);
      EXPECT_EQ(out.record_bytes, 23 * 249 + 105);
      EXPECT_EQ(out.record_count, 25);
    } else {
      EXPECT_EQ(result, ResultCommError);
      EXPECT_EQ(out.record_bytes, -7);
      EXPECT_EQ(out.record_count, 99);
    }
    EXPECT_TRUE(out.guard_intact());
  }
}

TEST_F(Gen2Buffer, ReceiveFailureWritesNothing) {
  ReadOutputs out;
  EXPECT_EQ(read_buffer(out, 9), ResultPortInvalid);
  EXPECT_EQ(out.record_bytes, -7);
  EXPECT_EQ(out.record_count, 99);
  EXPECT_EQ(out.records[0], 0xCD);
}

TEST(Gen2BufferWalk, NeverReadsPastTheBytesGiven) {
  // The second frame claims 0x40 bytes behind its Len; only 8 are there.
  const Bytes first = buffer_frame(3, 1, {0xA1});
  const std::vector<Bytes> tails = {{0x40, 0x00, 0x72, 0x01, 0x05, 0xB1, 0xB2, 0xB3}, {0x09}, {}};
  for (const Bytes& tail : tails) {
    SCOPED_TRACE(::testing::Message() << tail.size() << " bytes of a cut frame");
    // Exactly the gathered bytes on the heap, so ASan sees any read past.
    const Bytes all = joined({first, tail});
    std::vector<std::uint8_t> bytes(all.begin(), all.end());
    ReadOutputs out;
    EXPECT_EQ(
        gen2::walk_buffer_frames(bytes, {out.records.data(), &out.record_bytes, &out.record_count}),
        3);
    EXPECT_EQ(out.record_count, 1);
    EXPECT_EQ(out.taken(), Bytes{0xA1});
  }
}

TEST(Gen2BufferWalk, AFirstFrameWithoutAStatusIsAResultCode) {
  const std::vector<std::uint8_t> bytes{0x02, 0x00, 0x72};
  ReadOutputs out;
  EXPECT_EQ(
      gen2::walk_buffer_frames(bytes, {out.records.data(), &out.record_bytes, &out.record_count}),
      ResultCommError);
  EXPECT_EQ(out.record_bytes, 0);
  EXPECT_EQ(out.record_count, 0);
}

// Both receive routines against the clock, on every link.
struct LimitCase {
  const char* name;
  Kind kind;
  int (*receive)(unsigned char* buffer, int* length, int port);
  std::int32_t wait_flag;
  std::uint8_t scan_time;
  std::vector<fake::Chunk> chunks;
  int result;
  std::uint64_t min_ms;
  std::uint64_t max_ms;
};

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

class BufferReceive : public test::LibraryTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(BufferReceive, EndRuleAndLimits) {
  const LimitCase& c = GetParam();
  fake::Link& link = test::open_link(c.kind);
  exchange_state().InventoryWaitFlag = c.wait_flag;
  Module.InventoryScanTime[static_cast<std::size_t>(test::port_of(c.kind))] = c.scan_time;
  link.deliver(c.chunks);
  EXPECT_EQ(c.receive(exchange_state().ResponseFrame, &exchange_state().ResponseLength,
                      test::port_of(c.kind)),
            c.result);
  EXPECT_GE(fake::elapsed_ms(), c.min_ms);
  EXPECT_LE(fake::elapsed_ms(), c.max_ms);
  if (c.result == ResultOk) {
    Bytes all;
    for (const fake::Chunk& chunk : c.chunks)
      all.insert(all.end(), chunk.bytes.begin(), chunk.bytes.end());
    EXPECT_EQ(Bytes(exchange_state().ResponseFrame,
                    exchange_state().ResponseFrame + exchange_state().ResponseLength),
              all);
  }
}

const Bytes kCounts = test::reply(0, 0x18, 0, {0x00, 0x01, 0x00, 0x01});
const Bytes kLast = buffer_frame(1, 1, {0xC1});
const Bytes kMore = buffer_frame(3, 1, {0xA1});
const Bytes kOtherLast = buffer_frame(2, 1, {0xA1});
constexpr auto kBuff = &GetDataFromPort_buff;
constexpr auto kBufferData = &GetBufferDataFromPort;
constexpr int kOk = ResultOk;
constexpr int kFail = ResultCommError;

// A pass ends when its read does: serial reads last up to 510 ms, a TCP wait
// up to 1000 ms, a USB poll 1 ms here.
INSTANTIATE_TEST_SUITE_P(
    Routines, BufferReceive,
    ::testing::Values(
        // GetDataFromPort_buff: no early give-up; T + 1000 ms in all.
        LimitCase{"buff_serial_silence", Kind::kSerial, kBuff, 0, 0, {}, kFail, 2001, 2600},
        LimitCase{"buff_tcp_silence", Kind::kTcp, kBuff, 0, 0, {}, kFail, 2001, 3100},
        LimitCase{"buff_usb_silence", Kind::kUsb, kBuff, 0, 0, {}, kFail, 2001, 2100},
        LimitCase{"buff_serial_late_start",
                  Kind::kSerial,
                  kBuff,
                  0,
                  0,
                  {{1800, kCounts}},
                  kOk,
                  1800,
                  1900},
        LimitCase{
            "buff_tcp_late_start", Kind::kTcp, kBuff, 0, 0, {{1800, kCounts}}, kOk, 1800, 1900},
        LimitCase{
            "buff_usb_late_start", Kind::kUsb, kBuff, 0, 0, {{1800, kCounts}}, kOk, 1800, 1900},
        LimitCase{"buff_serial_scan_time", Kind::kSerial, kBuff, 1, 30, {}, kFail, 4001, 4600},
        LimitCase{"buff_usb_scan_time_late_start",
                  Kind::kUsb,
                  kBuff,
                  1,
                  30,
                  {{3900, kCounts}},
                  kOk,
                  3900,
                  4000},
        LimitCase{"buff_tcp_scan_time_too_late",
                  Kind::kTcp,
                  kBuff,
                  1,
                  30,
                  {{5200, kCounts}},
                  kFail,
                  4001,
                  5100},
        // GetBufferDataFromPort: a Status-1 frame closes the reply.
        LimitCase{"read_serial_3_then_1",
                  Kind::kSerial,
                  kBufferData,
                  0,
                  0,
                  {{10, kMore}, {3000, kLast}},
                  kOk,
                  3010,
                  3100},
        LimitCase{"read_tcp_3_then_1",
                  Kind::kTcp,
                  kBufferData,
                  0,
                  0,
                  {{10, kMore}, {3000, kLast}},
                  kOk,
                  3010,
                  3100},
        LimitCase{"read_usb_3_then_1",
                  Kind::kUsb,
                  kBufferData,
                  0,
                  0,
                  {{10, kMore}, {3000, kLast}},
                  kOk,
                  3010,
                  3100},
        LimitCase{"read_serial_status_3_closes",
                  Kind::kSerial,
                  kBufferData,
                  0,
                  0,
                  {{10, kMore}},
                  kFail,
                  5001,
                  5600},
        LimitCase{"read_serial_status_2_only",
                  Kind::kSerial,
                  kBufferData,
                  0,
                  0,
                  {{10, kOtherLast}},
                  kFail,
                  5001,
                  5600},
        LimitCase{"read_tcp_status_2_only",
                  Kind::kTcp,
                  kBufferData,
                  0,
                  0,
                  {{10, kOtherLast}},
                  kFail,
                  5001,
                  6100},
        LimitCase{"read_usb_status_2_only",
                  Kind::kUsb,
                  kBufferData,
                  0,
                  0,
                  {{10, kOtherLast}},
                  kFail,
                  5001,
                  5100},
        LimitCase{"read_usb_last_then_incomplete",
                  Kind::kUsb,
                  kBufferData,
                  0,
                  0,
                  {{10, joined({kLast, {0x09, 0x00}})}},
                  kFail,
                  5001,
                  5100},
        // Silence: 1000 ms on serial and USB, 1500 ms on TCP.
        LimitCase{"read_serial_silence", Kind::kSerial, kBufferData, 0, 0, {}, kFail, 1001, 1600},
        LimitCase{"read_usb_silence", Kind::kUsb, kBufferData, 0, 0, {}, kFail, 1001, 1100},
        LimitCase{"read_tcp_silence", Kind::kTcp, kBufferData, 0, 0, {}, kFail, 1501, 2100},
        LimitCase{"read_tcp_start_inside_its_silence",
                  Kind::kTcp,
                  kBufferData,
                  0,
                  0,
                  {{1400, kLast}},
                  kOk,
                  1400,
                  1500},
        // 5000 ms in all, whatever the flag: a scan time of 10 s stretches nothing.
        LimitCase{"read_usb_total_inside",
                  Kind::kUsb,
                  kBufferData,
                  1,
                  100,
                  {{0, kMore}, {4950, kLast}},
                  kOk,
                  4950,
                  5000},
        LimitCase{"read_usb_total_outside",
                  Kind::kUsb,
                  kBufferData,
                  1,
                  100,
                  {{0, kMore}, {5050, kLast}},
                  kFail,
                  5001,
                  5050},
        LimitCase{"read_serial_total_outside",
                  Kind::kSerial,
                  kBufferData,
                  1,
                  100,
                  {{0, kMore}, {5700, kLast}},
                  kFail,
                  5001,
                  5600},
        LimitCase{"read_tcp_total_outside",
                  Kind::kTcp,
                  kBufferData,
                  1,
                  100,
                  {{0, kMore}, {6100, kLast}},
                  kFail,
                  5001,
                  6100}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(Gen2Buffer, InventoryWaitsTheStretchedLimitWithTheFlagSet) {
  Module.InventoryScanTime[kCom] = 30;
  int first = -7;
  int second = -7;
  EXPECT_EQ(inventory_buffer(0, 0, 0, &first, &second), ResultCommError);
  EXPECT_GT(fake::elapsed_ms(), 4000u);
  EXPECT_LE(fake::elapsed_ms(), 4600u);
  EXPECT_EQ(exchange_state().InventoryWaitFlag, 0);
  EXPECT_EQ(first, -7);
}

// Against the simulated reader's buffer.
class Gen2BufferSim : public test::LibraryTest {
 protected:
  void start(sim::TagField field = sim::TagField::standard()) {
    reader_ = std::make_unique<test::SimPeer>(sim::ReaderConfig{}, std::move(field));
    test::open_serial(kCom).set_peer(reader_.get());
  }
  std::unique_ptr<test::SimPeer> reader_;
  unsigned char address_ = 0x00;
};

TEST_F(Gen2BufferSim, FillCountReadBackAndClear) {
  start();
  int first = -7;
  int second = -7;
  ASSERT_EQ(inventory_buffer(0, 0, 0, &first, &second), 0);
  EXPECT_EQ(first, 3);
  EXPECT_EQ(second, 3);
  ASSERT_EQ(inventory_buffer(0, 0, 0, &first, &second), 0);
  EXPECT_EQ(first, 3) << "one record per EPC";
  int count = -7;
  EXPECT_EQ(GetBufferCnt_G2(&address_, &count, kCom), 0);
  EXPECT_EQ(count, 3);
  ReadOutputs out;
  EXPECT_EQ(read_buffer(out), 1);
  EXPECT_EQ(out.record_count, 3);
  ASSERT_EQ(out.record_bytes, 3 * 13);
  EXPECT_EQ(Bytes(out.records.begin() + 1, out.records.begin() + 13),
            (Bytes{0xE2, 0x00, 0x34, 0x12, 0x01, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x10, 0x01}));
  EXPECT_EQ(ClearBuffer_G2(&address_, kCom), 0);
  EXPECT_EQ(GetBufferCnt_G2(&address_, &count, kCom), 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(read_buffer(out), 1);
  EXPECT_EQ(out.record_bytes, 0);
}

TEST_F(Gen2BufferSim, TheInventoryHonoursItsMask) {
  start();
  // The TID of the second tag ends in 0x02: 8 bits from bit 56 of the TID.
  unsigned char at_bit_56[2] = {0x00, 0x38};
  unsigned char tail[1] = {0x02};
  int first = -7;
  int second = -7;
  ASSERT_EQ(InventoryBuffer_G2(&address_, 0x04, 0x00, 2, at_bit_56, 8, tail, 1, 0, 0, 0, 0, 0, 0, 0,
                               &first, &second, kCom),
            0);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST_F(Gen2BufferSim, APreloadedBufferReadsBackOverManyFrames) {
  // 448 records of 13 bytes fill 24 frames: 5992 bytes. 449 need 6005.
  for (const int records : {448, 449}) {
    SCOPED_TRACE(::testing::Message() << records << " records");
    test::reset_library();
    sim::TagField field;
    for (int i = 1; i <= records; ++i)
      field.buffer.records.push_back(sim::inventory_record(sim::generated_epc(i)));
    start(std::move(field));
    ReadOutputs out;
    if (records == 448) {
      EXPECT_EQ(read_buffer(out), 1);
      EXPECT_EQ(out.record_count, 448);
      EXPECT_EQ(out.record_bytes, 448 * 13);
      EXPECT_EQ(Bytes(out.records.begin() + 447 * 13, out.records.begin() + 448 * 13),
                sim::inventory_record(sim::generated_epc(448)));
    } else {
      EXPECT_EQ(read_buffer(out), ResultCommError);
      EXPECT_EQ(out.record_count, 99);
      EXPECT_EQ(out.record_bytes, -7);
    }
    EXPECT_TRUE(out.guard_intact());
  }
}

TEST_F(Gen2BufferSim, SaveLength) {
  start();
  unsigned char save_length = 0xEE;
  EXPECT_EQ(SetSaveLen(&address_, 0x05, kCom), 0);
  EXPECT_EQ(GetSaveLen(&address_, &save_length, kCom), 0);
  EXPECT_EQ(save_length, 0x05);
}

}  // namespace
}  // namespace quorlin

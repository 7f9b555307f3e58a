// The simulated reader's autonomous modes, record buffer and system
// parameters, driven through the library on the virtual clock; and the
// tools' framing of what it sends by itself.
#include <gtest/gtest.h>

#include <vector>

#include "api/quorlin.h"
#include "link/module_state.h"
#include "tests/support/library_state.h"
#include "tests/support/sim_peer.h"
#include "tools/common/active_frame.h"
#include "tools/common/frame_stream.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kCom = 3;
constexpr std::uint8_t kActive = 1;
constexpr std::uint8_t kTrigger = 2;

class ConfigSimModes : public test::SerialPeerTest<kCom, test::SimPeer> {
 protected:
  sim::Autonomous& autonomous() { return peer_.model().autonomous(); }
  // The requests the library sends start the reader's command window, as
  // the server does; then its frames due until `until` are decoded.
  int command(int result) {
    autonomous().on_request(fake::elapsed_ms());
    return result;
  }
  std::vector<tools::ActiveFrame> frames_until(std::uint64_t until) {
    std::vector<tools::ActiveFrame> frames;
    for (const sim::DueFrame& due : autonomous().due(until)) {
      const auto decoded = tools::decode_active_frame(due.bytes);
      EXPECT_TRUE(decoded.has_value());
      if (decoded) frames.push_back(*decoded);
    }
    return frames;
  }
  unsigned char address_ = 0x00;
};

TEST_F(ConfigSimModes, ActiveModeSendsEveryTagEveryIntervalAfterTheCommandWindow) {
  autonomous().on_request(0);
  ASSERT_EQ(SetInventoryInterval(&address_, 5, kCom), ResultOk);  // 50 ms
  ASSERT_EQ(SetWorkMode(&address_, kActive, kCom), ResultOk);
  autonomous().mode_changed(0);
  EXPECT_TRUE(frames_until(299).empty()) << "quiet in the command window";
  const auto frames = frames_until(300 + 4 * 50);
  ASSERT_EQ(frames.size(), 5u * 3u) << "five rounds of three tags";
  for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i].sequence, i);
  EXPECT_EQ(frames[0].epc, peer_.model().field().tags[0].epc());
  EXPECT_EQ(autonomous().buffer().size(), 3u) << "one record per tag";
  ASSERT_EQ(SetWorkMode(&address_, 0, kCom), ResultOk);
  EXPECT_TRUE(frames_until(5000).empty());
  EXPECT_FALSE(autonomous().next_due().has_value());
}

TEST_F(ConfigSimModes, TriggerModeSendsForTheTriggerTimeAfterAnInput) {
  ASSERT_EQ(SetTriggerTime(&address_, 1, kCom), ResultOk);  // one second
  ASSERT_EQ(SetWorkMode(&address_, kTrigger, kCom), ResultOk);
  autonomous().mode_changed(0);
  EXPECT_TRUE(frames_until(3000).empty()) << "nothing before an input";
  autonomous().trigger(3000);
  const auto frames = frames_until(6000);
  EXPECT_EQ(frames.size(), 10u * 3u) << "100-ms rounds for one second";
  EXPECT_FALSE(autonomous().next_due().has_value());
}

TEST_F(ConfigSimModes, TagBufferAnswersEveryRecordAndKeepsThem) {
  autonomous().buffer().preload(4, {24, 1, 1, 0, 0, 0});
  std::vector<unsigned char> records(6000);
  int count = 0;
  for (int read = 0; read < 2; ++read) {
    ASSERT_EQ(GetTagBufferInfo(&address_, records.data(), &count, kCom), ResultOk);
    EXPECT_EQ(count, 4 * 24);
    EXPECT_EQ(records[11], 12) << "the count byte: a 12-byte EPC follows";
  }
  ASSERT_EQ(ClearTagBuffer(&address_, kCom), ResultOk);
  ASSERT_EQ(GetTagBufferInfo(&address_, records.data(), &count, kCom), ResultOk);
  EXPECT_EQ(count, 0);
}

TEST_F(ConfigSimModes, TagBufferBeyondWhatOneReplyHolds) {
  autonomous().buffer().preload(250, {24, 1, 1, 0, 0, 0});
  std::vector<unsigned char> records(6000);
  int count = 0;
  EXPECT_EQ(GetTagBufferInfo(&address_, records.data(), &count, kCom), ResultCommError);
}

// The end frame cut after its Status: the receive waits for its CRC.
TEST_F(ConfigSimModes, CutEndFrameIsWaitedFor) {
  sim::Fault cut;
  cut.cut_ms = 300;
  peer_.model().set_fault(0x43, cut);
  autonomous().buffer().preload(2, {24, 1, 1, 0, 0, 0});
  std::vector<unsigned char> records(6000);
  int count = 0;
  ASSERT_EQ(GetTagBufferInfo(&address_, records.data(), &count, kCom), ResultOk);
  EXPECT_EQ(count, 2 * 24);
  EXPECT_GE(fake::elapsed_ms(), 300u);
}

TEST_F(ConfigSimModes, SettingsShowInTheSystemParameters) {
  ASSERT_EQ(SetWorkMode(&address_, kActive, kCom), ResultOk);
  ASSERT_EQ(SetInventoryInterval(&address_, 7, kCom), ResultOk);
  unsigned char mask_address[2] = {0, 0x20};
  unsigned char mask[2] = {0xE2, 0x80};
  ASSERT_EQ(SetMask(&address_, 1, mask_address, 12, mask, kCom), ResultOk);
  ASSERT_EQ(SetTIDParameter(&address_, 2, 6, kCom), ResultOk);
  for (const bool short_form : {false, true}) {
    SCOPED_TRACE(short_form ? "short" : "long");
    peer_.model().settings().short_system_parameters = short_form;
    Bytes b(45, 0xEE);
    ASSERT_EQ(GetSystemParameter(&address_, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7],
                                 &b[9], &b[10], &b[42], &b[43], &b[44], kCom),
              ResultOk);
    EXPECT_EQ(b[0], kActive);
    EXPECT_EQ(b[2], 7);
    EXPECT_EQ(Bytes(b.begin() + 7, b.begin() + 10), (Bytes{2, 6, 12}));
    EXPECT_EQ(Bytes(b.begin() + 10, b.begin() + 12), (Bytes{0xE2, 0x80}));
    EXPECT_EQ(b[42], short_form ? 0 : 1) << "the mask bank, or 0 for the short form";
    EXPECT_EQ(b[43], short_form ? 0xEE : 0);
  }
}

TEST_F(ConfigSimModes, ClockRunsAndSettingsAreKept) {
  unsigned char clock[6] = {24, 12, 31, 23, 59, 58};
  command(0);
  ASSERT_EQ(command(SetReal_timeClock(&address_, clock, kCom)), ResultOk);
  autonomous().on_request(3000);
  unsigned char now[6] = {};
  ASSERT_EQ(GetTime(&address_, now, kCom), ResultOk);
  EXPECT_EQ(Bytes(now, now + 6), (Bytes{25, 1, 1, 0, 0, 1}));
  ASSERT_EQ(SetGPIO(&address_, 0x05, kCom), ResultOk);
  ASSERT_EQ(SetRevDelay(&address_, 0x09, kCom), ResultOk);
  unsigned char gpio = 0;
  unsigned char delay = 0;
  ASSERT_EQ(GetGPIOStatus(&address_, &gpio, kCom), ResultOk);
  ASSERT_EQ(GetRevDelay(&address_, &delay, kCom), ResultOk);
  EXPECT_EQ(gpio, 0x05);
  EXPECT_EQ(delay, 0x09);
  EXPECT_NE(SetWorkMode(&address_, 9, kCom), ResultOk) << "an unknown work mode";
}

TEST(FrameStream, ReframesAStreamCutAnywhereAndGetsBackInStep) {
  const Bytes a = tools::encode_active_frame(0, {7, 1, Bytes(12, 0xAA)});
  const Bytes b = tools::encode_active_frame(0, {8, 1, Bytes(12, 0xBB)});
  Bytes stream = {0x13, 0x00, 0xEE};  // the tail of a frame cut at the start
  stream.insert(stream.end(), a.begin(), a.end());
  stream.insert(stream.end(), b.begin(), b.end());
  tools::FrameStream framer;
  std::vector<Bytes> frames;
  for (std::size_t at = 0; at < stream.size(); at += 7) {
    const std::size_t n = std::min<std::size_t>(7, stream.size() - at);
    for (Bytes& f : framer.feed(stream.data() + at, n)) frames.push_back(std::move(f));
  }
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0], a);
  EXPECT_EQ(frames[1], b);
  EXPECT_EQ(framer.skipped(), 3u);
  EXPECT_EQ(tools::decode_active_frame(frames[1])->sequence, 8);
  EXPECT_EQ(tools::frames_lost(7, 8), 0u);
  EXPECT_EQ(tools::frames_lost(0xFFFF, 2), 2u);
}

}  // namespace
}  // namespace quorlin

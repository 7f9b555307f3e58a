// quorlin-sim --replay: each request gets the reply recorded for the same
// bytes, in the order recorded, with its delay (or at once); a masked
// recording matches whatever stood in its masked bytes; an unknown request
// gets nothing from the replay.
#include <gtest/gtest.h>

#include <vector>

#include "frame/crc16.h"
#include "frame/pcapng.h"
#include "tests/support/library_state.h"
#include "tools/sim/replay.h"

namespace quorlin::sim {
namespace {

using Buffer = std::vector<std::uint8_t>;

void put(Buffer& out, const Buffer& block) {
  out.insert(out.end(), block.begin(), block.end());
}

const Buffer kProbe = test::request(0xFF, 0x21, {});
const Buffer kInfoA = test::reply(0x00, 0x21, 0x00, {0xAA});
const Buffer kInfoB = test::reply(0x00, 0x21, 0x00, {0xBB});
const Buffer kKill = test::request(0x00, 0x05, {0x00, 0x12, 0x34, 0x56, 0x78});
const Buffer kKillMasked = test::request(0x00, 0x05, {0x00, 0x00, 0x00, 0x00, 0x00});
const Buffer kKillReply = test::reply(0x00, 0x05, 0x00, {});

Buffer recording() {
  Buffer file;
  put(file, pcapng::section_header("test"));
  put(file, pcapng::interface_description("COM3", ""));
  put(file, pcapng::enhanced_packet(0, 1'000'000, kProbe, true, ""));
  put(file, pcapng::enhanced_packet(0, 1'015'000, kInfoA, false, ""));
  put(file, pcapng::enhanced_packet(0, 2'000'000, kProbe, true, ""));
  put(file, pcapng::enhanced_packet(0, 2'040'000, kInfoB, false, ""));
  put(file, pcapng::enhanced_packet(0, 3'000'000, kKillMasked, true, "secrets masked"));
  put(file, pcapng::enhanced_packet(0, 3'001'000, kKillReply, false, ""));
  // A request that timed out with nothing.
  put(file, pcapng::enhanced_packet(0, 4'000'000, kKill, true, ""));
  put(file, pcapng::enhanced_packet(0, 5'000'000, {}, false, "receive timed out"));
  return file;
}

TEST(Replay, AnswersInTheOrderRecordedWithTheRecordedDelay) {
  Replay replay;
  std::string error;
  ASSERT_TRUE(replay.load(recording(), false, &error)) << error;
  EXPECT_EQ(replay.exchanges(), 4u);
  auto first = replay.answer(kProbe);
  ASSERT_TRUE(first && first->size() == 1);
  EXPECT_EQ((*first)[0].bytes, kInfoA);
  EXPECT_EQ((*first)[0].delay_ms, 15u);
  auto second = replay.answer(kProbe);
  ASSERT_TRUE(second && second->size() == 1);
  EXPECT_EQ((*second)[0].bytes, kInfoB);
  EXPECT_EQ((*second)[0].delay_ms, 40u);
  EXPECT_FALSE(replay.answer(kProbe)) << "each recorded reply once";
}

TEST(Replay, AMaskedRequestMatchesWhateverItsSecretsWere) {
  Replay replay;
  std::string error;
  ASSERT_TRUE(replay.load(recording(), true, &error)) << error;
  auto killed = replay.answer(kKill);
  ASSERT_TRUE(killed && killed->size() == 1);
  EXPECT_EQ((*killed)[0].bytes, kKillReply);
  EXPECT_EQ((*killed)[0].delay_ms, 0u) << "--replay-fast";
  // The unmasked recording of the same request, which got no reply.
  auto silent = replay.answer(kKill);
  ASSERT_TRUE(silent);
  EXPECT_TRUE(silent->empty());
  // A request unmasked recordings hold only byte for byte.
  Buffer other = kKill;
  other[4] = 0x99;
  store_crc(other.data() + other.size() - 2, crc16(other.data(), other.size() - 2));
  EXPECT_FALSE(replay.answer(other));
}

// A reader put into active mode: the frames it sent by itself until the
// next request follow the reply, each after the time recorded since the
// one before.
TEST(Replay, WhatTheReaderSentByItselfFollowsTheReply) {
  const Buffer start = test::request(0x00, 0x35, {0x01});
  const Buffer stop = test::request(0x00, 0x35, {0x00});
  const Buffer done = test::reply(0x00, 0x35, 0x00, {});
  const Buffer report = test::reply(0x00, 0xEE, 0x00, {0x00, 0x01, 0x01, 0x02, 0xE2, 0x00});
  Buffer file;
  put(file, pcapng::section_header("test"));
  put(file, pcapng::interface_description("tcp:127.0.0.1:6000", ""));
  put(file, pcapng::interface_description("COM3", ""));
  put(file, pcapng::enhanced_packet(0, 1'000'000, start, true, ""));
  put(file, pcapng::enhanced_packet(0, 1'002'000, done, false, ""));
  put(file, pcapng::enhanced_packet(1, 1'100'000, kInfoA, false, ""));  // another link's
  put(file, pcapng::enhanced_packet(0, 1'302'000, report, false, ""));
  put(file, pcapng::enhanced_packet(0, 1'402'000, report, false, ""));
  put(file, pcapng::enhanced_packet(0, 1'500'000, stop, true, ""));
  put(file, pcapng::enhanced_packet(0, 1'501'000, done, false, ""));
  Replay replay;
  std::string error;
  ASSERT_TRUE(replay.load(file, false, &error)) << error;
  const auto started = replay.answer(start);
  ASSERT_TRUE(started);
  ASSERT_EQ(started->size(), 3u);
  EXPECT_EQ((*started)[0].bytes, done);
  EXPECT_EQ((*started)[0].delay_ms, 2u);
  EXPECT_EQ((*started)[1].bytes, report);
  EXPECT_EQ((*started)[1].delay_ms, 300u);
  EXPECT_EQ((*started)[2].delay_ms, 100u);
  const auto stopped = replay.answer(stop);
  ASSERT_TRUE(stopped && stopped->size() == 1);
  EXPECT_EQ((*stopped)[0].bytes, done);
}

TEST(Replay, RefusesWhatIsNotACapture) {
  Replay replay;
  std::string error;
  EXPECT_FALSE(replay.load(Buffer{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, false, &error));
  EXPECT_NE(error.find("not a pcapng capture"), std::string::npos) << error;
  EXPECT_FALSE(replay.load_file("/nonexistent/capture.pcapng", false, &error));
}

}  // namespace
}  // namespace quorlin::sim

// The gateway's small pure parts: the reconnect back-off, tags out of
// reader records and active-mode frames, the JSON of events, and the
// simulator's field control that the gateway's end-to-end tests drive.
#include <gtest/gtest.h>

#include <vector>

#include "tools/gateway/backoff.h"
#include "tools/gateway/event_json.h"
#include "tools/gateway/tag_reads.h"
#include "tools/sim/field_control.h"

namespace {

using quorlin::gateway::Backoff;
using quorlin::gateway::Milliseconds;
using quorlin::gateway::ReconnectConfig;

// The argument of next() stands in for the random draw, so the jitter can be checked without
// chance: 0.5 leaves the wait alone, while 0.0 and 1.0 give its two ends. Each call also moves the
// back-off one step on, so the order of the calls below decides the numbers expected.
TEST(GatewayBackoff, DoublesToTheCapWithinTheJitter) {
  ReconnectConfig rules;
  rules.initial = Milliseconds{100};
  rules.max = Milliseconds{1000};
  rules.jitter = 0.2;
  Backoff backoff(rules);
  // The middle of the draw is the wait itself.
  const long long middle[] = {100, 200, 400, 800, 1000, 1000};
  // After 800 the doubled wait would be 1600, which the cap cuts to 1000, and there it stays.
  for (const long long want : middle) EXPECT_EQ(backoff.next(0.5).count(), want);
  backoff.reset();
  // The reset brings the wait back to 100, and 20 % less is 80.
  EXPECT_EQ(backoff.next(0.0).count(), 80) << "the low end of the jitter";
  // The call before has already doubled the wait to 200, hence 200 plus 20 %, not 100 plus 20 %.
  EXPECT_EQ(backoff.next(1.0).count(), 240) << "the high end";
  // The cap holds for the result with its jitter too: 1000 plus 20 % would be 1200.
  for (int i = 0; i < 100; ++i) EXPECT_LE(backoff.next(1.0).count(), 1000) << "never past the cap";
}

// A record is a length byte followed by that many EPC bytes. The antenna is not in the bytes: the
// caller passes it, here 2, and every tag gets it.
TEST(GatewayTagReads, RecordsSplitWhileTheyHoldTogether) {
  struct Row {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> epcs;
    std::size_t malformed;
  };
  // Splitting stops at the first record that does not hold together, and what came before it is
  // kept. In "cut short" the second record promises 4 bytes and has 2, so ABCD stays and malformed
  // is 1. After a zero length the next record is not tried, although it would be whole.
  const std::vector<Row> rows = {
      {"two records", {2, 0xAB, 0xCD, 4, 1, 2, 3, 4}, {"ABCD", "01020304"}, 0},
      {"nothing", {}, {}, 0},
      {"cut short", {2, 0xAB, 0xCD, 4, 1, 2}, {"ABCD"}, 1},
      {"a zero length", {0, 2, 0xAB, 0xCD}, {}, 1},
      {"longer than an EPC can be", {63}, {}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const auto records = quorlin::gateway::split_records(row.bytes.data(), row.bytes.size(), 2);
    std::vector<std::string> epcs;
    for (const auto& tag : records.tags) {
      epcs.push_back(tag.epc);
      EXPECT_EQ(tag.antenna, 2);
    }
    EXPECT_EQ(epcs, row.epcs);
    EXPECT_EQ(records.malformed, row.malformed);
  }
}

TEST(GatewayTagReads, ActiveFramesGiveATagOnlyInTheirLayout) {
  // Len, Adr, 0xEE, Status, sequence (2), antenna, EPC length, EPC, CRC (not looked at).
  const std::vector<std::uint8_t> good{11, 0, 0xEE, 0, 0, 7, 4, 2, 0x30, 0x01, 0xAA, 0xBB};
  const auto tag = quorlin::gateway::active_frame_tag(good);
  ASSERT_TRUE(tag);
  EXPECT_EQ(tag->epc, "3001");
  EXPECT_EQ(tag->antenna, 4);
  auto other_command = good;
  other_command[2] = 0x01;
  auto bad_status = good;
  bad_status[3] = 1;
  auto long_epc = good;
  // Three EPC bytes from index 8 and two of CRC would need 13 bytes, but the frame has 12.
  long_epc[7] = 3;
  // The first byte matches the shorter frame, so the EPC length of zero is what has it refused.
  auto empty_epc = std::vector<std::uint8_t>{9, 0, 0xEE, 0, 0, 7, 4, 0, 0xAA, 0xBB};
  for (const auto& frame : {other_command, bad_status, long_epc, empty_epc,
                            std::vector<std::uint8_t>{4, 0, 0xEE, 0, 0}}) {
    EXPECT_FALSE(quorlin::gateway::active_frame_tag(frame));
  }
}

TEST(GatewayEventJson, CarriesEveryFieldWithMillisecondUtcTimes) {
  using namespace quorlin::gateway;
  TagEvent event;
  event.id = 42;
  event.kind = EventKind::kMoved;
  event.gateway = "gw";
  event.reader = "r1";
  event.zone = "yard";
  event.previous_zone = "dock";
  event.epc = "3001";
  event.antenna = 2;
  // The 7 ms show that the fraction is padded to three digits, and the 1500 ms added next must
  // carry into the seconds: 00.007 becomes 01.507.
  event.first_seen = TimePoint{} + std::chrono::milliseconds(1'767'225'600'007);
  event.last_seen = event.first_seen + std::chrono::milliseconds(1500);
  event.count = 3;
  event.timestamp = event.last_seen;
  const nlohmann::json json = to_json(event);
  EXPECT_EQ(json["id"], 42);
  EXPECT_EQ(json["event"], "moved");
  EXPECT_EQ(json["zone"], "yard");
  EXPECT_EQ(json["previous_zone"], "dock");
  // No TID was set, and the key is still there, holding null.
  EXPECT_TRUE(json["tid"].is_null());
  EXPECT_EQ(json["first_seen"], "2026-01-01T00:00:00.007Z");
  EXPECT_EQ(json["last_seen"], "2026-01-01T00:00:01.507Z");
  EXPECT_EQ(json["count"], 3);
  for (const char* key : {"gateway", "reader", "epc", "antenna", "timestamp"}) {
    EXPECT_TRUE(json.contains(key)) << key;
  }
  // The version is filled in on purpose: the JSON must leave it out because the reader is offline,
  // not because there is none.
  ReaderStatus offline{"r1", ReaderState::kOffline, "ResultCommError", {{"version", "3.1"}}, {}};
  const nlohmann::json status = to_json(offline);
  EXPECT_EQ(status["state"], "offline");
  EXPECT_EQ(status["reason"], "ResultCommError");
  EXPECT_FALSE(status.contains("information")) << "only an online reader's information is current";
}

// One field lives through all rows, so each tags_after builds on the rows before it and their
// order matters.
TEST(SimFieldControl, CommandsChangeTheField) {
  using quorlin::sim::FieldChange;
  quorlin::sim::TagField field;
  struct Row {
    const char* line;
    bool good;
    std::size_t tags_after;
  };
  const Row rows[] = {
      {"add 3001", true, 1},
      {"add 3001", true, 1},  // already there
      {"add 3002 E2801105", true, 2},
      {"remove 3001", true, 1},
      {"remove 3001", true, 1},
      {"add 30", false, 1},  // odd bytes: not whole words
      {"add", false, 1},
      {"remove 3002 E280", false, 1},
      {"jump", false, 1},
      {"add 3003 E280 x", false, 1},
      {"clear", true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    FieldChange change;
    std::string error;
    EXPECT_EQ(quorlin::sim::parse_field_change(row.line, &change, &error), row.good) << error;
    // A refused line is not applied, so its row expects the count of the row before.
    if (row.good) apply_field_change(change, field);
    EXPECT_EQ(field.tags.size(), row.tags_after);
  }
  quorlin::sim::FieldChange add;
  std::string error;
  // The last row cleared the field, so this tag is the only one and back() finds it. The line
  // names no TID, yet the TID bank must hold 12 bytes.
  ASSERT_TRUE(quorlin::sim::parse_field_change("add 300000000000000000000009", &add, &error));
  apply_field_change(add, field);
  EXPECT_EQ(field.tags.back().banks[quorlin::sim::kTidBank].size(), 12u) << "a TID is made up";
}

}  // namespace

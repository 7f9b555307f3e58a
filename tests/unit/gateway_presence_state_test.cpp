// The presence engine's table as the state store keeps it: the changes it
// gives, and a restored table that neither arrives again nor forgets to
// depart.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/gateway/presence.h"

namespace {

using quorlin::gateway::EventKind;
using quorlin::gateway::Milliseconds;
using quorlin::gateway::PresenceConfig;
using quorlin::gateway::PresenceEngine;
using quorlin::gateway::PresentTag;
using quorlin::gateway::TagEvent;
using quorlin::gateway::TimePoint;

// Far from the clock's epoch, so that no test time equals a default TimePoint.
const TimePoint kStart = TimePoint{} + std::chrono::hours(1000);
TimePoint at(int ms) {
  return kStart + Milliseconds{ms};
}

// With no zone a reader stands for itself, which shows in keys such as "r/r1/A".
PresenceConfig rules(int depart_ms, std::string zone = "") {
  PresenceConfig config;
  config.depart_after = Milliseconds{depart_ms};
  config.zone = std::move(zone);
  return config;
}

std::vector<std::string> keys(const std::vector<PresentTag>& tags) {
  std::vector<std::string> out;
  for (const PresentTag& tag : tags) out.push_back(tag.key);
  return out;
}

// take_changes() gives the difference since its last call, not the whole table: three reads of A
// make one entry with the latest last_seen.
TEST(GatewayPresenceState, ChangesListEachTagOnceAndWhatDeparted) {
  PresenceEngine engine(10);
  engine.set_reader("r1", rules(1000));
  std::vector<TagEvent> events;
  for (int ms : {0, 10, 20}) engine.read({"r1", "A", "", 1, at(ms)}, &events);
  engine.read({"r1", "B", "", 1, at(30)}, &events);
  std::vector<PresentTag> changed;
  std::vector<std::string> removed;
  engine.take_changes(&changed, &removed);
  ASSERT_EQ(keys(changed), (std::vector<std::string>{"r/r1/A", "r/r1/B"}));
  EXPECT_EQ(changed[0].last_seen, at(20));
  EXPECT_TRUE(removed.empty());

  // Emptied first, so that entries of the first call cannot pass for new ones.
  changed.clear();
  engine.take_changes(&changed, &removed);
  EXPECT_TRUE(changed.empty()) << "nothing changed since";

  // A was last read at 20 and is due at 1020, B at 30 and due at 1030; 1025 lies between the two.
  engine.advance(at(1025), &events);  // A departs, B stays
  engine.take_changes(&changed, &removed);
  EXPECT_TRUE(changed.empty());
  EXPECT_EQ(removed, (std::vector<std::string>{"r/r1/A"}));
}

TEST(GatewayPresenceState, ARestoredTagDoesNotArriveAgainAndStillDeparts) {
  PresenceEngine before(10);
  before.set_reader("dock", rules(1000, "z1"));
  std::vector<TagEvent> events;
  before.read({"dock", "A", "E280", 3, at(0)}, &events);
  // This read brings no TID, but the one learned at 0 must survive it, and the restore as well:
  // the departure below still carries E280.
  before.read({"dock", "A", "", 3, at(400)}, &events);
  std::vector<PresentTag> kept;
  std::vector<std::string> removed;
  before.take_changes(&kept, &removed);
  ASSERT_EQ(kept.size(), 1u);

  // The next run: the same rules, the table back before the first read.
  PresenceEngine after(10);
  // The reader's rules go in before the restore, which checks the tag against them.
  after.set_reader("dock", rules(1000, "z1"));
  after.restore(kept[0]);
  events.clear();
  // The read moves last_seen from 400 to 900, so the tag is now due at 1900 and not at 1400.
  after.read({"dock", "A", "", 3, at(900)}, &events);
  EXPECT_TRUE(events.empty()) << "a tag that stayed does not arrive again";
  after.advance(at(1899), &events);
  EXPECT_TRUE(events.empty());
  // The limit itself counts: exactly 1000 ms without a read is a departure, 999 is not.
  after.advance(at(1900), &events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, EventKind::kDeparted);
  // The first read of the earlier run, not the first one after the restore.
  EXPECT_EQ(events[0].first_seen, at(0));
  EXPECT_EQ(events[0].tid, "E280");
  EXPECT_EQ(events[0].zone, "z1");
}

TEST(GatewayPresenceState, RestoreRefusesWhatNoLongerFits) {
  // Kept for a reader without a zone, so it fits only while r1 is set and still has none.
  const PresentTag tag{"r/r1/A", "r1", "", "A", "", 1, at(0), at(100), 1};
  struct Row {
    const char* name;
    std::string reader;  // set with these rules before the restore
    PresenceConfig rules;
    std::size_t capacity;
    bool kept;
  };
  // Each row after the first changes one thing: the reader, its zone or the room in the table. A
  // capacity of 0 leaves no place even for one tag.
  const Row rows[] = {
      {"same rules", "r1", rules(1000), 10, true},
      {"reader gone", "r2", rules(1000), 10, false},
      {"reader now in a zone", "r1", rules(1000, "z"), 10, false},
      {"table full", "r1", rules(1000), 0, false},
  };
  for (const Row& row : rows) {
    PresenceEngine engine(row.capacity);
    engine.set_reader(row.reader, row.rules);
    engine.restore(tag);
    // A refused tag is left out quietly: restore() is not asked for a result, so presence is what
    // tells.
    EXPECT_EQ(engine.present("r1", "A"), row.kept) << row.name;
    // A restore is not a change for the store: it has the row already.
    std::vector<PresentTag> changed;
    std::vector<std::string> removed;
    engine.take_changes(&changed, &removed);
    EXPECT_TRUE(changed.empty()) << row.name;
  }
}

}  // namespace

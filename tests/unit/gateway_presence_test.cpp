// The presence engine on a virtual clock: tables of reads and ticks, and
// the events each must give.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/gateway/presence.h"

namespace {

using quorlin::gateway::EventKind;
using quorlin::gateway::Milliseconds;
using quorlin::gateway::PresenceConfig;
using quorlin::gateway::PresenceEngine;
using quorlin::gateway::TagEvent;
using quorlin::gateway::TagRead;
using quorlin::gateway::TimePoint;

const TimePoint kStart = TimePoint{} + std::chrono::hours(1000);
TimePoint at(int ms) {
  return kStart + Milliseconds{ms};
}

// One step: a read (reader non-empty) or a tick, at ms.
struct Step {
  int ms;
  std::string reader;  // empty: advance the clock
  std::string epc;
  int antenna = 1;
};

// What an event must say; times in ms from the start.
struct Expected {
  EventKind kind;
  std::string reader;
  std::string epc;
  int first_seen;
  int last_seen;
  std::uint64_t count;
  int timestamp;
  std::string zone = "";
  std::string previous_zone = "";
};

struct Case {
  const char* name;
  std::vector<std::pair<std::string, PresenceConfig>> readers;
  std::vector<Step> steps;
  std::vector<Expected> events;
};

PresenceConfig rules(int depart_ms, int report_ms = 0, bool raw = false, std::string zone = "") {
  PresenceConfig config;
  config.depart_after = Milliseconds{depart_ms};
  config.report_every = Milliseconds{report_ms};
  config.raw = raw;
  config.zone = std::move(zone);
  return config;
}

std::vector<TagEvent> run(const Case& c, PresenceEngine& engine) {
  for (const auto& [name, config] : c.readers) engine.set_reader(name, config);
  std::vector<TagEvent> events;
  for (const Step& step : c.steps) {
    if (step.reader.empty()) {
      engine.advance(at(step.ms), &events);
    } else {
      engine.read({step.reader, step.epc, "", step.antenna, at(step.ms)}, &events);
    }
  }
  return events;
}

const std::vector<Case> kCases = {
    {"arrives once, departs exactly at depart_after",
     {{"r1", rules(1000)}},
     {{0, "r1", "A"},
      {100, "r1", "A"},
      {500, "r1", "A"},
      {1499, "", ""},
      {1500, "", ""},
      {3000, "", ""}},
     {{EventKind::kArrived, "r1", "A", 0, 0, 1, 0},
      {EventKind::kDeparted, "r1", "A", 0, 500, 2, 1500}}},
    {"a read just inside depart_after keeps the tag",
     {{"r1", rules(1000)}},
     {{0, "r1", "A"}, {999, "", ""}, {999, "r1", "A"}, {1998, "", ""}, {1999, "", ""}},
     {{EventKind::kArrived, "r1", "A", 0, 0, 1, 0},
      {EventKind::kDeparted, "r1", "A", 0, 999, 1, 1999}}},
    {"a tag that comes back after departing arrives again",
     {{"r1", rules(1000)}},
     {{0, "r1", "A"}, {1000, "", ""}, {1200, "r1", "A"}, {2200, "", ""}},
     {{EventKind::kArrived, "r1", "A", 0, 0, 1, 0},
      {EventKind::kDeparted, "r1", "A", 0, 0, 0, 1000},
      {EventKind::kArrived, "r1", "A", 1200, 1200, 1, 1200},
      {EventKind::kDeparted, "r1", "A", 1200, 1200, 0, 2200}}},
    {"seen summaries every report_every with the reads since the last event",
     {{"r1", rules(10000, 1000)}},
     {{0, "r1", "A"},
      {300, "r1", "A"},
      {600, "r1", "A"},
      {999, "", ""},
      {1000, "", ""},
      {1500, "r1", "A"},
      {2000, "", ""},
      {3000, "", ""},
      {3500, "r1", "A"},
      {4000, "", ""},
      {13500, "", ""}},
     {{EventKind::kArrived, "r1", "A", 0, 0, 1, 0},
      {EventKind::kSeen, "r1", "A", 0, 600, 2, 1000},
      {EventKind::kSeen, "r1", "A", 0, 1500, 1, 2000},
      // 3000: nothing read since the last summary, so nothing said.
      {EventKind::kSeen, "r1", "A", 0, 3500, 1, 4000},
      {EventKind::kDeparted, "r1", "A", 0, 3500, 0, 13500}}},
    {"raw gives one seen per read and no summaries",
     {{"r1", rules(1000, 100, true)}},
     {{0, "r1", "A"}, {50, "r1", "A"}, {200, "", ""}, {1050, "", ""}},
     {{EventKind::kArrived, "r1", "A", 0, 0, 1, 0},
      {EventKind::kSeen, "r1", "A", 0, 0, 1, 0},
      {EventKind::kSeen, "r1", "A", 0, 50, 1, 50},
      {EventKind::kDeparted, "r1", "A", 0, 50, 0, 1050}}},
    {"readers without a zone each report the tag",
     {{"r1", rules(1000)}, {"r2", rules(1000)}},
     {{0, "r1", "A"}, {10, "r2", "A"}, {1000, "", ""}, {1010, "", ""}},
     {{EventKind::kArrived, "r1", "A", 0, 0, 1, 0},
      {EventKind::kArrived, "r2", "A", 10, 10, 1, 10},
      {EventKind::kDeparted, "r1", "A", 0, 0, 0, 1000},
      {EventKind::kDeparted, "r2", "A", 10, 10, 0, 1010}}},
    {"readers of one zone report as one",
     {{"r1", rules(1000, 0, false, "dock")}, {"r2", rules(1000, 0, false, "dock")}},
     {{0, "r1", "A"}, {500, "r2", "A"}, {1499, "", ""}, {1500, "", ""}},
     {{EventKind::kArrived, "r1", "A", 0, 0, 1, 0, "dock"},
      {EventKind::kDeparted, "r2", "A", 0, 500, 1, 1500, "dock"}}},
    {"a tag read in another zone has moved",
     {{"r1", rules(1000, 0, false, "dock")}, {"r2", rules(1000, 0, false, "yard")}},
     {{0, "r1", "A"}, {200, "r1", "A"}, {400, "r2", "A"}, {600, "r2", "A"}, {1600, "", ""}},
     {{EventKind::kArrived, "r1", "A", 0, 0, 1, 0, "dock"},
      {EventKind::kMoved, "r2", "A", 400, 400, 2, 400, "yard", "dock"},
      {EventKind::kDeparted, "r2", "A", 400, 600, 1, 1600, "yard"}}},
};

TEST(GatewayPresence, EventsFollowTheReadsAndTheClock) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    PresenceEngine engine(100);
    const std::vector<TagEvent> events = run(c, engine);
    ASSERT_EQ(events.size(), c.events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
      SCOPED_TRACE(i);
      const Expected& want = c.events[i];
      EXPECT_EQ(events[i].kind, want.kind);
      EXPECT_EQ(events[i].reader, want.reader);
      EXPECT_EQ(events[i].epc, want.epc);
      EXPECT_EQ(events[i].first_seen, at(want.first_seen));
      EXPECT_EQ(events[i].last_seen, at(want.last_seen));
      EXPECT_EQ(events[i].count, want.count);
      EXPECT_EQ(events[i].timestamp, at(want.timestamp));
      EXPECT_EQ(events[i].zone, want.zone);
      EXPECT_EQ(events[i].previous_zone, want.previous_zone);
    }
    EXPECT_EQ(engine.size(), 0u) << "every tag has departed by the last step";
  }
}

TEST(GatewayPresence, AFullTableDropsTheTagReadLongestAgoAndCountsIt) {
  PresenceEngine engine(2);
  engine.set_reader("r1", rules(1000));
  std::vector<TagEvent> events;
  engine.read({"r1", "A", "", 1, at(0)}, &events);
  engine.read({"r1", "B", "", 1, at(10)}, &events);
  engine.read({"r1", "A", "", 1, at(20)}, &events);  // B is now the oldest
  engine.read({"r1", "C", "", 1, at(30)}, &events);
  EXPECT_EQ(engine.size(), 2u);
  EXPECT_EQ(engine.evicted(), 1u);
  EXPECT_TRUE(engine.present("r1", "A"));
  EXPECT_FALSE(engine.present("r1", "B"));
  EXPECT_TRUE(engine.present("r1", "C"));
  // B's next read is a new arrival; A's is not.
  events.clear();
  engine.read({"r1", "B", "", 1, at(40)}, &events);
  engine.read({"r1", "C", "", 1, at(50)}, &events);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].epc, "B");
  EXPECT_EQ(events[0].kind, EventKind::kArrived);
  EXPECT_EQ(engine.evicted(), 2u);
}

TEST(GatewayPresence, ReadsOfAnUnknownOrRemovedReaderGiveNothing) {
  PresenceEngine engine(10);
  std::vector<TagEvent> events;
  engine.read({"ghost", "A", "", 1, at(0)}, &events);
  EXPECT_TRUE(events.empty());
  engine.set_reader("r1", rules(1000));
  engine.read({"r1", "A", "", 1, at(0)}, &events);
  ASSERT_EQ(events.size(), 1u);
  engine.remove_reader("r1");
  events.clear();
  engine.advance(at(5000), &events);
  EXPECT_TRUE(events.empty()) << "a removed reader's tags go without departures";
  EXPECT_EQ(engine.size(), 0u);
}

TEST(GatewayPresence, TheTidKnownLaterStaysAndALateReadDoesNotMoveLastSeenBack) {
  PresenceEngine engine(10);
  engine.set_reader("r1", rules(1000));
  std::vector<TagEvent> events;
  engine.read({"r1", "A", "", 1, at(0)}, &events);
  engine.read({"r1", "A", "E280", 2, at(500)}, &events);
  engine.read({"r1", "A", "", 3, at(300)}, &events);  // a buffer drained late
  engine.advance(at(1499), &events);
  ASSERT_EQ(events.size(), 1u);
  engine.advance(at(1500), &events);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[1].kind, EventKind::kDeparted);
  EXPECT_EQ(events[1].tid, "E280");
  EXPECT_EQ(events[1].antenna, 3);
  EXPECT_EQ(events[1].last_seen, at(500));
}

}  // namespace

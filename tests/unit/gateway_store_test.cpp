// The state store on a real SQLite file in TMPDIR: what one run keeps, the
// next finds; a damaged file or a full disk leaves it in memory, saying why.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tools/gateway/store.h"

namespace {

using quorlin::gateway::Clock;
using quorlin::gateway::EventKind;
using quorlin::gateway::PresentTag;
using quorlin::gateway::StateStore;
using quorlin::gateway::StoreConfig;
using quorlin::gateway::TagEvent;
using quorlin::gateway::TimePoint;

// Whole milliseconds: what the file keeps.
TimePoint ms_ago(long long ms) {
  return std::chrono::floor<std::chrono::milliseconds>(Clock::now()) -
         std::chrono::milliseconds(ms);
}

// One time for the events that must compare equal after a reopen.
const TimePoint kNow = ms_ago(0);

TagEvent event(std::uint64_t id, EventKind kind = EventKind::kArrived, TimePoint when = kNow) {
  TagEvent e;
  e.id = id;
  e.kind = kind;
  e.gateway = "g";
  e.reader = "dock3";
  e.zone = "z";
  e.previous_zone = kind == EventKind::kMoved ? "y" : "";
  e.epc = "E200" + std::to_string(id);
  e.tid = "E280";
  e.antenna = 2;
  e.first_seen = when - std::chrono::seconds(5);
  e.last_seen = when - std::chrono::seconds(1);
  e.count = 17;
  e.timestamp = when;
  return e;
}

::testing::AssertionResult same(const TagEvent& a, const TagEvent& b) {
  const auto ms = [](TimePoint t) {
    return std::to_string(
        std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count());
  };
  const auto text = [&](const TagEvent& e) {
    return std::to_string(e.id) + " " + std::to_string(static_cast<int>(e.kind)) + " " + e.gateway +
           " " + e.reader + " " + e.zone + " " + e.previous_zone + " " + e.epc + " " + e.tid + " " +
           std::to_string(e.antenna) + " " + ms(e.first_seen) + " " + ms(e.last_seen) + " " +
           std::to_string(e.count) + " " + ms(e.timestamp);
  };
  if (text(a) == text(b)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << text(a) << " != " << text(b);
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* dir = std::getenv("TMPDIR");
    path_ = std::string(dir != nullptr ? dir : "/tmp") + "/quorlin-store-" +
            std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".db";
    remove_files();
    config_.path = path_;
  }
  void TearDown() override { remove_files(); }
  void remove_files() {
    for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path_ + suffix).c_str());
  }
  std::string path_;
  StoreConfig config_;
};

TEST_F(StoreTest, UndeliveredEventsSurviveAReopenUntilSettled) {
  {
    StateStore store(config_);
    for (EventKind kind :
         {EventKind::kArrived, EventKind::kDeparted, EventKind::kMoved, EventKind::kSeen}) {
      const std::uint64_t id = static_cast<std::uint64_t>(kind) + 1;
      EXPECT_TRUE(store.awaiting(event(id, kind)));
    }
    store.flush();
    store.settled(2);
  }
  StateStore store(config_);
  EXPECT_EQ(store.problem(), "");
  const std::vector<TagEvent> left = store.undelivered();
  ASSERT_EQ(left.size(), 3u);
  EXPECT_TRUE(same(left[0], event(1, EventKind::kArrived)));
  EXPECT_TRUE(same(left[1], event(3, EventKind::kMoved)));
  EXPECT_TRUE(same(left[2], event(4, EventKind::kSeen)));
  EXPECT_EQ(store.last_event_id(), 4u);
}

TEST_F(StoreTest, SettledBeforeWrittenLeavesNothing) {
  {
    StateStore store(config_);
    store.awaiting(event(1));
    store.settled(1);
  }
  StateStore store(config_);
  EXPECT_TRUE(store.undelivered().empty());
}

TEST_F(StoreTest, KeptIsReportedThroughTheHighestIdWritten) {
  StateStore store(config_);
  std::mutex mutex;
  std::uint64_t kept = 0;
  store.on_kept([&](std::uint64_t id) {
    std::lock_guard lock(mutex);
    kept = id;
  });
  for (std::uint64_t id = 1; id <= 50; ++id) store.awaiting(event(id));
  store.flush();
  std::lock_guard lock(mutex);
  EXPECT_EQ(kept, 50u);
}

TEST_F(StoreTest, PresenceTableAndHistoryAcrossAReopen) {
  const PresentTag old_tag{"r/dock3/AA", "dock3", "", "AA", "", 1, ms_ago(9000), ms_ago(8000), 3};
  const PresentTag new_tag{"z/BB", "dock4",     "zone1",     "BB", "E28011",
                           4,      ms_ago(900), ms_ago(100), 12};
  {
    StateStore store(config_);
    store.put_tag(old_tag);
    store.put_tag(new_tag);
    store.put_tag({"r/dock3/CC", "dock3", "", "CC", "", 1, ms_ago(1), ms_ago(1), 1});
    store.remove_tag("r/dock3/CC");
    store.record(event(10, EventKind::kArrived, ms_ago(3000)));
    store.record(event(11, EventKind::kDeparted, ms_ago(1000)));
  }
  StateStore store(config_);
  // The most recently seen first, as the presence engine wants them back.
  EXPECT_EQ(store.tags(), (std::vector<PresentTag>{new_tag, old_tag}));
  EXPECT_EQ(store.last_event_id(), 11u);
  const std::vector<TagEvent> left = store.history("E20011", ms_ago(60000));
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].kind, EventKind::kDeparted);
  EXPECT_TRUE(store.history("E20011", ms_ago(500)).empty());
}

TEST_F(StoreTest, HistoryOlderThanTheRetentionGoes) {
  struct Row {
    std::chrono::hours retention;
    bool old_kept;
  };
  // A retention past the clock's range (about 292 years) keeps everything
  // rather than overflowing.
  for (const Row& row :
       {Row{std::chrono::hours(1), false}, Row{std::chrono::hours(24 * 365 * 1000), true}}) {
    remove_files();
    config_.retention = row.retention;
    {
      StateStore store(config_);
      store.record(event(1, EventKind::kArrived, ms_ago(3'601'000)));
      store.record(event(2, EventKind::kArrived, ms_ago(3'599'000)));
    }
    StateStore store(config_);
    EXPECT_EQ(store.history("E2001", ms_ago(10'000'000)).size(), row.old_kept ? 1u : 0u);
    EXPECT_EQ(store.history("E2002", ms_ago(10'000'000)).size(), 1u);
  }
}

TEST_F(StoreTest, ADamagedFileIsReportedAndTheStateStaysInMemory) {
  std::ofstream(path_) << std::string(8192, 'x');
  StateStore store(config_);
  EXPECT_NE(store.problem().find(path_), std::string::npos) << store.problem();
  EXPECT_NE(store.problem().find("in memory"), std::string::npos) << store.problem();
  // Nothing to hold events back for, nothing read, nothing crashes.
  EXPECT_FALSE(store.awaiting(event(1)));
  store.record(event(1));
  store.flush();
  EXPECT_TRUE(store.undelivered().empty());
  EXPECT_EQ(store.last_event_id(), 0u);
}

TEST_F(StoreTest, NoPathKeepsNothingAndIsNoProblem) {
  StateStore store(StoreConfig{});
  EXPECT_EQ(store.problem(), "");
  EXPECT_FALSE(store.awaiting(event(1)));
  store.flush();
  EXPECT_TRUE(store.tags().empty());
}

TEST_F(StoreTest, AFullDiskIsReportedAndWhatWaitsGoesOn) {
  // In a child: the file size limit (the disk "full" at 256 kB) is the
  // process's own.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    StateStore store(config_);
    std::uint64_t kept = 0;
    store.on_kept([&](std::uint64_t id) { kept = id; });
    const rlimit limit{256 * 1024, 256 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::uint64_t id = 1;
    for (int batch = 0; batch < 200 && store.problem().empty(); ++batch) {
      for (int i = 0; i < 100; ++i, ++id) {
        store.record(event(id));
        store.awaiting(event(id));
      }
      store.flush();
    }
    const std::string problem = store.problem();
    // Exit codes: 0 the problem was seen and reported with the file, 1 not
    // seen, 2 the output was left waiting.
    int code = 0;
    if (problem.find(path_) == std::string::npos) code = 1;
    if (kept + 100 < id) code = 2;
    if (store.awaiting(event(id + 1))) code = 3;
    _exit(code);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace

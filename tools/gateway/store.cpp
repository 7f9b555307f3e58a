/*
 * Keeps present tags, undelivered events and event history in a SQLite file that a single thread
 * writes. Callers add changes to batch_ under mutex_; the writer takes the batch whole and commits
 * it as one transaction under db_mutex_. The query methods read the file directly, so they see
 * queued changes only after flush(). When both locks are needed, db_mutex_ is taken before mutex_.
 * A database error passed to fail() closes the file, and later changes are not accepted.
 */
#include "tools/gateway/store.h"

#include <algorithm>

#include "tools/gateway/event_json.h"

namespace quorlin::gateway {
namespace {

// The two event tables share their columns.
#define QUORLIN_EVENT_COLUMNS                                                            \
  "id INTEGER PRIMARY KEY, event TEXT NOT NULL, gateway TEXT NOT NULL, reader TEXT NOT " \
  "NULL, zone TEXT NOT NULL, previous_zone TEXT NOT NULL, epc TEXT NOT NULL, tid TEXT "  \
  "NOT NULL, antenna INTEGER NOT NULL, first_seen INTEGER NOT NULL, last_seen INTEGER "  \
  "NOT NULL, count INTEGER NOT NULL, timestamp INTEGER NOT NULL"
// bind_event and event_from go by position in this list, so a column added or moved here must
// change in both, and in the count of placeholders in the inserts.
#define QUORLIN_EVENT_NAMES                                                          \
  "id, event, gateway, reader, zone, previous_zone, epc, tid, antenna, first_seen, " \
  "last_seen, count, timestamp"

// How often an idle writer looks at the clock (for pruning the history).
constexpr std::chrono::milliseconds kIdleWake{1000};

// Times are stored as milliseconds since 1970 (UTC).
constexpr const char* kSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=NORMAL;"
    "CREATE TABLE IF NOT EXISTS presence (key TEXT PRIMARY KEY, reader TEXT NOT NULL, zone "
    "TEXT NOT NULL, epc TEXT NOT NULL, tid TEXT NOT NULL, antenna INTEGER NOT NULL, "
    "first_seen INTEGER NOT NULL, last_seen INTEGER NOT NULL, count INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS undelivered (" QUORLIN_EVENT_COLUMNS
    ");"
    "CREATE TABLE IF NOT EXISTS history (" QUORLIN_EVENT_COLUMNS
    ");"
    "CREATE INDEX IF NOT EXISTS history_by_time ON history (timestamp);"
    "CREATE INDEX IF NOT EXISTS history_by_epc ON history (epc, timestamp);";

// The id is the primary key, so recording the same event again replaces its row instead of failing
// the batch.
constexpr const char* kInsertHistory =
    "INSERT OR REPLACE INTO history (" QUORLIN_EVENT_NAMES ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr const char* kInsertAwaiting = "INSERT OR REPLACE INTO undelivered (" QUORLIN_EVENT_NAMES
                                        ") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)";
constexpr const char* kDeleteAwaiting = "DELETE FROM undelivered WHERE id = ?";
constexpr const char* kUpsertTag =
    "INSERT OR REPLACE INTO presence (key, reader, zone, epc, tid, antenna, first_seen, "
    "last_seen, count) VALUES (?,?,?,?,?,?,?,?,?)";
constexpr const char* kDeleteTag = "DELETE FROM presence WHERE key = ?";
constexpr const char* kPruneHistory = "DELETE FROM history WHERE timestamp < ?";
constexpr const char* kSelectUndelivered =
    "SELECT " QUORLIN_EVENT_NAMES " FROM undelivered ORDER BY id";
constexpr const char* kSelectHistory =
    "SELECT " QUORLIN_EVENT_NAMES " FROM history WHERE epc = ? AND timestamp >= ? ORDER BY id";
constexpr const char* kSelectTags =
    "SELECT key, reader, zone, epc, tid, antenna, first_seen, last_seen, count FROM presence "
    "ORDER BY last_seen DESC";
// Either table can hold the highest id, since pruning touches history alone: 40 in history and 42
// in undelivered give 42.
constexpr const char* kSelectLastId =
    "SELECT max(id) FROM (SELECT max(id) AS id FROM history UNION ALL SELECT max(id) FROM "
    "undelivered)";

std::int64_t milliseconds(TimePoint time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch()).count();
}

// A damaged file can hold any number: times beyond what the clock's
// nanoseconds can hold (about 292 years either side of 1970) are clamped,
// not overflowed.
constexpr std::int64_t kLatestMs =
    std::chrono::duration_cast<std::chrono::milliseconds>(Clock::duration::max()).count();

// Clamping comes before the cast, because turning milliseconds into nanoseconds multiplies by
// 1,000,000 and would overflow for a large stored number.
TimePoint time_of(std::int64_t ms) {
  const std::int64_t clamped = std::clamp(ms, -kLatestMs, kLatestMs);
  return TimePoint(std::chrono::duration_cast<Clock::duration>(std::chrono::milliseconds(clamped)));
}

// 876,000 hours, or 100 years of 365 days, so that subtracting the retention from the present
// stays within the clock's range.
constexpr std::chrono::hours kLongestRetention{24 * 365 * 100};

// The column can hold any integer, so 300 is read as 255 and -1 as 0.
int antenna_of(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, 0, 255));
}

// Compares with event_name, which also gives the text that bind_event stores, so both directions
// share one spelling. An unknown name is read as kSeen.
EventKind kind_of(const std::string& name) {
  for (EventKind kind :
       {EventKind::kArrived, EventKind::kDeparted, EventKind::kMoved, EventKind::kSeen}) {
    if (name == event_name(kind)) return kind;
  }
  return EventKind::kSeen;
}

void bind_event(Statement& statement, const TagEvent& event) {
  statement.bind(static_cast<std::int64_t>(event.id))
      .bind(event_name(event.kind))
      .bind(event.gateway)
      .bind(event.reader)
      .bind(event.zone)
      .bind(event.previous_zone)
      .bind(event.epc)
      .bind(event.tid)
      .bind(std::int64_t{event.antenna})
      .bind(milliseconds(event.first_seen))
      .bind(milliseconds(event.last_seen))
      .bind(static_cast<std::int64_t>(event.count))
      .bind(milliseconds(event.timestamp));
}

TagEvent event_from(const Statement& row) {
  TagEvent event;
  event.id = static_cast<std::uint64_t>(row.integer(0));
  event.kind = kind_of(row.text(1));
  event.gateway = row.text(2);
  event.reader = row.text(3);
  event.zone = row.text(4);
  event.previous_zone = row.text(5);
  event.epc = row.text(6);
  event.tid = row.text(7);
  event.antenna = antenna_of(row.integer(8));
  event.first_seen = time_of(row.integer(9));
  event.last_seen = time_of(row.integer(10));
  event.count = static_cast<std::uint64_t>(row.integer(11));
  event.timestamp = time_of(row.integer(12));
  return event;
}

#undef QUORLIN_EVENT_COLUMNS
#undef QUORLIN_EVENT_NAMES

}  // namespace

StateStore::StateStore(const StoreConfig& config, StoreTuning tuning)
    : config_(config), tuning_(tuning) {
  // Past what the clock's arithmetic holds, a retention means "keep all".
  config_.retention = std::min(config_.retention, kLongestRetention);
  // Opens the file before the thread exists, so the statements are prepared and the first prune is
  // done when the writer starts.
  open_file();
  thread_ = std::thread([this] { writer(); });
}

// The writer takes one last batch after it sees closing_, so queued changes still get their write.
// The database closes only after the join, when the writer can no longer use it.
StateStore::~StateStore() {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  wake_.notify_all();
  thread_.join();
  std::lock_guard db_lock(db_mutex_);
  db_.close();
}

void StateStore::open_file() {
  if (config_.path.empty()) return;
  std::lock_guard db_lock(db_mutex_);
  if (StoreError error = db_.open(config_.path)) return fail("cannot open", error);
  if (StoreError error = db_.execute(kSchema)) return fail("cannot use", error);
  const std::pair<const char*, Statement*> statements[] = {
      {kInsertHistory, &insert_history_},   {kInsertAwaiting, &insert_awaiting_},
      {kDeleteAwaiting, &delete_awaiting_}, {kUpsertTag, &upsert_tag_},
      {kDeleteTag, &delete_tag_},           {kPruneHistory, &prune_history_}};
  // The schema has to run first, since SQLite cannot prepare a statement on a missing table. These
  // statements are then reused for each batch.
  for (const auto& [sql, statement] : statements) {
    if (StoreError error = db_.prepare(sql, statement)) return fail("cannot use", error);
  }
  // Set before the prune, so that a prune that fails can clear it again through fail().
  usable_ = true;
  prune(Clock::now());
}

// Takes mutex_ itself, so the caller must not hold it. Only the first problem is kept, as that one
// explains why the file was given up.
void StateStore::fail(const std::string& what, const StoreError& error) {
  // Called with db_mutex_ held.
  db_.close();
  std::lock_guard lock(mutex_);
  usable_ = false;
  if (problem_.empty()) {
    problem_ = "state file " + config_.path + ": " + what + ": " + error.text +
               "; the state is kept in memory only";
  }
}

void StateStore::prune(TimePoint now) {
  // Called with db_mutex_ held.
  if (!db_.is_open()) return;
  // The cutoff is exclusive: with a retention of 30 days, an event exactly 30 days old stays and
  // an older one goes.
  prune_history_.bind(milliseconds(now - config_.retention));
  if (StoreError error = prune_history_.run()) fail("cannot prune the history", error);
}

// Called with mutex_ held. The limit applies to the batch still waiting, not to one being written,
// and a refusal counts as lost. An entry that would only replace a queued one is refused too.
bool StateStore::accepting() {
  if (!usable_) return false;
  if (batch_.size() >= tuning_.backlog_limit) {
    ++lost_;
    return false;
  }
  return true;
}

void StateStore::record(const TagEvent& event) {
  {
    std::lock_guard lock(mutex_);
    if (!accepting()) return;
    batch_.history.push_back(event);
  }
  wake_.notify_one();
}

// True means queued, not yet written; the on_kept callback reports the write later. False means
// the store will not keep the event and no report will follow on its account.
bool StateStore::awaiting(const TagEvent& event) {
  {
    std::lock_guard lock(mutex_);
    if (!accepting()) return false;
    batch_.awaiting[event.id] = event;
    // The maximum keeps the mark from falling when ids arrive out of order.
    awaiting_through_ = std::max(awaiting_through_, event.id);
  }
  wake_.notify_one();
  return true;
}

// The callback gets the highest id taken so far, which stands for the lower ones as well. It runs
// on the writer thread with kept_mutex_ held, so it must not call on_kept, nor flush(), which
// would wait for that same thread.
void StateStore::on_kept(std::function<void(std::uint64_t id)> callback) {
  std::lock_guard lock(kept_mutex_);
  kept_ = std::move(callback);
}

void StateStore::settled(std::uint64_t id) {
  std::lock_guard lock(mutex_);
  if (!usable_) return;
  // Acknowledged before it reached the file: neither write is needed.
  if (batch_.awaiting.erase(id) > 0) return;
  // Goes past the backlog limit, since a refused removal would leave a delivered event in the
  // undelivered table. It wakes nobody: the writer finds it at its next wake, within about a
  // second.
  batch_.settled.push_back(id);
}

void StateStore::put_tag(const PresentTag& tag) {
  std::lock_guard lock(mutex_);
  if (!accepting()) return;
  // Keyed by tag, so repeated updates between two batches collapse into one write of the latest
  // state.
  batch_.tags[tag.key] = tag;
  wake_.notify_one();
}

void StateStore::remove_tag(const std::string& key) {
  std::lock_guard lock(mutex_);
  if (!accepting()) return;
  // An empty value stands for a deletion. Merely erasing the queued entry would not do, because an
  // earlier batch may have written the row.
  batch_.tags[key] = std::nullopt;
  wake_.notify_one();
}

void StateStore::writer() {
  auto last_prune = std::chrono::steady_clock::now();
  std::uint64_t reported_through = 0;
  std::unique_lock lock(mutex_);
  while (true) {
    // Whatever came while the last batch was written is the next one.
    wake_.wait_for(lock, kIdleWake, [this] { return closing_ || flush_now_ || batch_.size() > 0; });
    // flush_now_ lets a round run with an empty batch, so flush() need not wait for the idle
    // timeout.
    flush_now_ = false;
    Batch batch = std::move(batch_);
    batch_ = Batch{};
    const std::uint64_t number = ++batches_taken_;
    // Read under the same lock as the batch, so every id it covers is in this batch or an earlier
    // one.
    const std::uint64_t through = awaiting_through_;
    const bool closing = closing_;
    lock.unlock();
    {
      std::lock_guard db_lock(db_mutex_);
      if (batch.size() > 0) write(batch);
      // Checked on each round, and an idle round comes about once a second, so pruning goes on
      // without new events.
      if (std::chrono::steady_clock::now() - last_prune >= tuning_.prune_every) {
        prune(Clock::now());
        last_prune = std::chrono::steady_clock::now();
      }
    }
    if (through > reported_through) {
      // Kept, or given up on when the write failed: the output goes on.
      reported_through = through;
      std::lock_guard kept_lock(kept_mutex_);
      if (kept_) kept_(through);
    }
    lock.lock();
    // Set after the callback has run, so a caller returning from flush() knows that the report for
    // its batch was made as well.
    batches_written_ = number;
    written_.notify_all();
    // Uses the flag as it was when the batch was taken. If closing began during the write, another
    // round collects what was queued meanwhile.
    if (closing) return;
  }
}

// The first error skips the remaining steps and rolls everything back, so the whole batch counts
// as lost: if the seventh of ten entries fails, the six before it are undone and lost_ grows by
// ten.
void StateStore::write(Batch& batch) {
  // Called with db_mutex_ held; one transaction per batch.
  if (!db_.is_open()) {
    std::lock_guard lock(mutex_);
    lost_ += batch.size();
    return;
  }
  StoreError error = db_.execute("BEGIN");
  for (const TagEvent& event : batch.history) {
    if (error) break;
    bind_event(insert_history_, event);
    error = insert_history_.run();
  }
  for (const auto& [id, event] : batch.awaiting) {
    if (error) break;
    bind_event(insert_awaiting_, event);
    error = insert_awaiting_.run();
  }
  for (std::uint64_t id : batch.settled) {
    if (error) break;
    delete_awaiting_.bind(static_cast<std::int64_t>(id));
    error = delete_awaiting_.run();
  }
  for (const auto& [key, tag] : batch.tags) {
    if (error) break;
    if (!tag) {
      delete_tag_.bind(key);
      error = delete_tag_.run();
      continue;
    }
    upsert_tag_.bind(tag->key)
        .bind(tag->reader)
        .bind(tag->zone)
        .bind(tag->epc)
        .bind(tag->tid)
        .bind(std::int64_t{tag->antenna})
        .bind(milliseconds(tag->first_seen))
        .bind(milliseconds(tag->last_seen))
        .bind(static_cast<std::int64_t>(tag->count));
    error = upsert_tag_.run();
  }
  if (!error) error = db_.execute("COMMIT");
  if (error) {
    (void)db_.execute("ROLLBACK");
    {
      std::lock_guard lock(mutex_);
      lost_ += batch.size();
    }
    // Comes after the block above has released mutex_, which fail() locks again.
    fail("cannot write", error);
  }
}

// Returns once the batch has been handled, even if its write failed. With seven batches taken it
// waits for the eighth, because the seventh may have been taken before the caller's latest change.
void StateStore::flush() {
  std::unique_lock lock(mutex_);
  // The batch taken after this call is the one that holds what came before.
  const std::uint64_t wanted = batches_taken_ + 1;
  flush_now_ = true;
  wake_.notify_all();
  written_.wait(lock, [&] { return batches_written_ >= wanted; });
}

std::vector<TagEvent> StateStore::undelivered() {
  std::vector<TagEvent> events;
  std::lock_guard db_lock(db_mutex_);
  if (!db_.is_open()) return events;
  Statement select;
  StoreError error = db_.prepare(kSelectUndelivered, &select);
  while (!error && select.step(&error)) events.push_back(event_from(select));
  // A failed step also ends the loop, and only error tells it from the last row. The rows read
  // before the failure are still returned.
  if (error) fail("cannot read the undelivered events", error);
  return events;
}

std::vector<PresentTag> StateStore::tags() {
  std::vector<PresentTag> tags;
  std::lock_guard db_lock(db_mutex_);
  if (!db_.is_open()) return tags;
  Statement select;
  StoreError error = db_.prepare(kSelectTags, &select);
  while (!error && select.step(&error)) {
    // The fields follow the column order of kSelectTags, with the numbers brought into range as
    // for events.
    tags.push_back({select.text(0), select.text(1), select.text(2), select.text(3), select.text(4),
                    antenna_of(select.integer(5)), time_of(select.integer(6)),
                    time_of(select.integer(7)), static_cast<std::uint64_t>(select.integer(8))});
  }
  if (error) fail("cannot read the presence table", error);
  return tags;
}

// Gives 0 when the file is not open or the query fails.
std::uint64_t StateStore::last_event_id() {
  std::lock_guard db_lock(db_mutex_);
  if (!db_.is_open()) return 0;
  Statement select;
  StoreError error = db_.prepare(kSelectLastId, &select);
  std::uint64_t id = 0;
  if (!error && select.step(&error)) id = static_cast<std::uint64_t>(select.integer(0));
  if (error) fail("cannot read the last event id", error);
  return id;
}

// The start is inclusive and compared in whole milliseconds. Events come back in order of id, not
// of timestamp.
std::vector<TagEvent> StateStore::history(const std::string& epc, TimePoint since) {
  std::vector<TagEvent> events;
  std::lock_guard db_lock(db_mutex_);
  if (!db_.is_open()) return events;
  Statement select;
  StoreError error = db_.prepare(kSelectHistory, &select);
  if (!error) select.bind(epc).bind(milliseconds(since));
  while (!error && select.step(&error)) events.push_back(event_from(select));
  if (error) fail("cannot read the history", error);
  return events;
}

std::string StateStore::problem() const {
  std::lock_guard lock(mutex_);
  return problem_;
}

// Counts entries refused at the backlog limit and those in batches that failed, but not changes
// offered once the store is unusable.
std::uint64_t StateStore::lost_writes() const {
  std::lock_guard lock(mutex_);
  return lost_;
}

}  // namespace quorlin::gateway

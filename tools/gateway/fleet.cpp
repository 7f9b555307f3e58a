/*
 * Runs the readers, turns their reads into tag events and hands these to the outputs. Reads from
 * the workers and the ticker's clock both drive the presence engine and end in emit(), which
 * numbers the events, saves the table's changes and delivers, all under presence_mutex_. The
 * worker map has its own lock, workers_mutex_; where both are held, workers_mutex_ is taken first,
 * and the reverse order could deadlock. Stopping goes ticker, workers, outputs, so that the
 * sources are told to end before what they feed.
 */
#include "tools/gateway/fleet.h"

#include <algorithm>

#include "tools/gateway/event_ids.h"
#include "tools/gateway/log.h"

namespace quorlin::gateway {
namespace {

// How often departures and seen summaries are looked for: the resolution
// of depart_after and report_every.
constexpr Milliseconds kTickEvery{100};
// The library maps COM numbers 1 to 255 to devices.
constexpr int kFirstCom = 1;
constexpr int kLastCom = 255;

}  // namespace

// The later initializers read config_, not the parameter, which has been moved from by then; this
// relies on config_ being declared first. Without a store the first id is worked out from 0 and
// the clock.
Fleet::Fleet(GatewayConfig config, std::vector<std::unique_ptr<Output>> outputs, StateStore* store)
    : config_(std::move(config)),
      outputs_(std::move(outputs)),
      store_(store),
      presence_(config_.table_capacity),
      next_id_(first_event_id(store != nullptr ? store->last_event_id() : 0, Clock::now())),
      heartbeat_ms_(std::chrono::duration_cast<Milliseconds>(config_.heartbeat_every).count()) {}

Fleet::~Fleet() {
  stop();
}

// Gives the lowest free number: with 1 and 3 taken, insert fails for 1 and succeeds for 2. The
// caller holds workers_mutex_.
int Fleet::take_com_number() {
  for (int com = kFirstCom; com <= kLastCom; ++com) {
    if (com_numbers_.insert(com).second) return com;
  }
  return kLastCom;
}

// The caller holds workers_mutex_. The presence settings go in before the worker starts, so that
// its first read finds them.
void Fleet::start_reader(const ReaderConfig& reader) {
  {
    const std::lock_guard<std::mutex> lock(presence_mutex_);
    presence_.set_reader(reader.name, reader.presence);
  }
  // 0 stands for no COM number. Numbers begin at 1, so erasing a 0 in stop_readers frees nothing.
  const int com = reader.link.kind == LinkKind::kSerial ? take_com_number() : 0;
  auto worker = std::make_unique<ReaderWorker>(reader, config_.reconnect, com, *this);
  worker->start();
  if (reader.llrp.port >= 0) {
    auto face = std::make_unique<LlrpFace>(reader, config_, *worker);
    std::string error;
    if (face->start(&error)) {
      log(LogLevel::kInfo, "reader " + reader.name + ": LLRP on " + reader.llrp.address + ":" +
                               std::to_string(face->port()));
      faces_[reader.name] = std::move(face);
    } else {
      // A face that fails to start is only logged and dropped; the reader runs on without it.
      log(LogLevel::kError, "reader " + reader.name + ": LLRP: " + error);
    }
  }
  workers_[reader.name] = std::move(worker);
}

// The caller holds workers_mutex_, and each name must be in workers_, as at() throws otherwise.
// presence_mutex_ must not be held: a worker waiting for it in reads() could then never be joined.
void Fleet::stop_readers(const std::vector<std::string>& names) {
  // Asked all at once, so that the stop takes one library call, not one each.
  for (const std::string& name : names) faces_.erase(name);
  for (const std::string& name : names) workers_.at(name)->request_stop();
  for (const std::string& name : names) {
    workers_.at(name)->join();
    // Freed only after the join, so that a restarted reader cannot be given a number the old
    // thread still uses, and before the erase that destroys the worker.
    com_numbers_.erase(workers_.at(name)->com_number());
    reads_at_last_beat_.erase(name);
    workers_.erase(name);
  }
}

void Fleet::start() {
  if (store_ != nullptr) {
    // The tags the last run left present come back before the first read,
    // so that a tag that stayed does not arrive again.
    const std::lock_guard<std::mutex> lock(presence_mutex_);
    for (const ReaderConfig& reader : config_.readers) {
      presence_.set_reader(reader.name, reader.presence);
    }
    const std::vector<PresentTag> tags = store_->tags();
    for (const PresentTag& tag : tags) presence_.restore(tag);
    std::vector<PresentTag> changed;
    std::vector<std::string> removed;
    // Drained and thrown away, so that the first emit() gives the store only what changed after
    // the restore.
    presence_.take_changes(&changed, &removed);
    log(LogLevel::kInfo, "state: " + std::to_string(presence_.size()) + " of " +
                             std::to_string(tags.size()) + " tags kept from the last run");
  }
  {
    const std::lock_guard<std::mutex> lock(workers_mutex_);
    for (const ReaderConfig& reader : config_.readers) start_reader(reader);
  }
  ticker_ = std::thread([this] { tick(); });
}

// Readers are matched by name. With A, B and C running and A, a changed B and D wanted, B and C
// are stopped, C alone is removed from the presence engine, and B and D are started.
void Fleet::reload(const GatewayConfig& next) {
  const std::lock_guard<std::mutex> lock(workers_mutex_);
  std::map<std::string, const ReaderConfig*> wanted;
  for (const ReaderConfig& reader : next.readers) wanted[reader.name] = &reader;
  std::vector<std::string> going;
  for (const auto& [name, worker] : workers_) {
    const auto found = wanted.find(name);
    if (found == wanted.end() || !(*found->second == worker->config())) going.push_back(name);
  }
  stop_readers(going);
  for (const std::string& name : going) {
    if (wanted.count(name) == 0) {
      const std::lock_guard<std::mutex> presence_lock(presence_mutex_);
      presence_.remove_reader(name);
      log(LogLevel::kInfo, "reader " + name + ": removed");
    }
  }
  for (const ReaderConfig& reader : next.readers) {
    if (workers_.count(reader.name) == 0) start_reader(reader);
  }
  if (next.name != config_.name || next.mqtt.enabled != config_.mqtt.enabled ||
      next.stdout_output.enabled != config_.stdout_output.enabled ||
      next.store.path != config_.store.path || next.table_capacity != config_.table_capacity) {
    log(LogLevel::kWarning,
        "reload: the gateway's name, outputs, store and table size take a restart; kept as they "
        "were");
  }
  config_.readers = next.readers;
  config_.reconnect = next.reconnect;
  // Atomic because the ticker reads it without workers_mutex_; a new interval counts from the next
  // tick.
  heartbeat_ms_ = std::chrono::duration_cast<Milliseconds>(next.heartbeat_every).count();
  log(LogLevel::kInfo, "reload: " + std::to_string(going.size()) +
                           " readers stopped or restarted, " + std::to_string(workers_.size()) +
                           " running");
}

// A second call returns at once, as when the destructor follows an explicit stop.
void Fleet::stop() {
  {
    const std::lock_guard<std::mutex> lock(tick_mutex_);
    if (stopping_) return;
    stopping_ = true;
  }
  tick_wake_.notify_all();
  // Joined before workers_mutex_ is taken: heartbeat() locks it on the ticker thread, so joining
  // with it held could deadlock.
  if (ticker_.joinable()) ticker_.join();
  {
    // A worker inside a long library call (an inventory waits up to its
    // stretched limit) is not waited for past the bound: the process is
    // about to end, and the OS closes its link.
    const std::lock_guard<std::mutex> lock(workers_mutex_);
    // One deadline shared by all workers, so that the wait does not grow with their number.
    const auto deadline = std::chrono::steady_clock::now() + config_.stop_bound;
    for (const auto& [name, worker] : workers_) worker->request_stop();
    for (auto& [name, worker] : workers_) {
      if (!worker->join_by(deadline)) {
        log(LogLevel::kWarning, "reader " + name + ": still in a library call at the stop bound");
        abandoned_.push_back(std::move(worker));
      }
    }
    workers_.clear();
  }
  for (const auto& output : outputs_) output->stop(config_.stop_bound);
}

// Runs on the caller's thread without a lock, so outputs may get statuses from several workers at
// once. outputs_ itself does not change after construction.
void Fleet::status(const ReaderStatus& status) {
  for (const auto& output : outputs_) output->reader_status(status);
}

// An empty list still matters: table changes that made no event are passed to the store here.
void Fleet::emit(std::vector<TagEvent>& events) {
  // Called with presence_mutex_ held, so that ids go out in order.
  for (TagEvent& event : events) {
    event.id = next_id_++;
    event.gateway = config_.name;
    if (store_ != nullptr) store_->record(event);
  }
  if (store_ != nullptr) {
    // The table's changes reach the store before the events that announce
    // them, so that what an output delivers once kept is remembered.
    std::vector<PresentTag> changed;
    std::vector<std::string> removed;
    presence_.take_changes(&changed, &removed);
    for (const PresentTag& tag : changed) store_->put_tag(tag);
    for (const std::string& key : removed) store_->remove_tag(key);
  }
  // Delivery stays under the lock, so each output sees rising ids, which EventRing's bisection
  // needs. An output that blocks in event() holds up every reader.
  for (const TagEvent& event : events) {
    for (const auto& output : outputs_) output->event(event);
  }
}

void Fleet::reads(const std::vector<TagRead>& reads) {
  std::vector<TagEvent> events;
  const std::lock_guard<std::mutex> lock(presence_mutex_);
  for (const TagRead& read : reads) presence_.read(read, &events);
  emit(events);
}

bool Fleet::present(const std::string& reader, const std::string& epc) {
  const std::lock_guard<std::mutex> lock(presence_mutex_);
  return presence_.present(reader, epc);
}

// Takes the two locks one after the other, never nested. since is the time since the last beat,
// over which the read rates are averaged.
Heartbeat Fleet::heartbeat(TimePoint now, Milliseconds since) {
  Heartbeat beat;
  beat.gateway = config_.name;
  beat.uptime =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - started_);
  {
    const std::lock_guard<std::mutex> lock(workers_mutex_);
    for (const auto& [name, worker] : workers_) {
      const std::uint64_t reads = worker->counts().reads;
      ReaderHealth health;
      // A reader restarted since the last beat counts from 0 again.
      const std::uint64_t before = std::min(reads_at_last_beat_[name], reads);
      // 250 new reads in 5000 ms give 50.0. The min above keeps the unsigned difference from
      // wrapping: 900 before and 40 now give 40 - 40 = 0.
      health.reads_per_second = since.count() > 0 ? static_cast<double>(reads - before) * 1000.0 /
                                                        static_cast<double>(since.count())
                                                  : 0.0;
      reads_at_last_beat_[name] = reads;
      health.reconnects = worker->counts().reconnects;
      health.garbage_frames = worker->counts().garbage;
      beat.readers[name] = health;
    }
  }
  for (const auto& output : outputs_) {
    beat.queue_depth += output->queue_depth();
    beat.dropped_events += output->dropped();
  }
  {
    const std::lock_guard<std::mutex> lock(presence_mutex_);
    beat.evicted_tags = presence_.evicted();
  }
  if (store_ != nullptr) beat.state_problem = store_->problem();
  beat.timestamp = now;
  return beat;
}

void Fleet::tick() {
  auto last_beat = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> lock(tick_mutex_);
  // wait_for returns the predicate: false on a timeout, which runs a tick, and true once stopping_
  // is set, which ends the loop.
  while (!tick_wake_.wait_for(lock, kTickEvery, [this] { return stopping_; })) {
    // Released during the work, so that stop() can set stopping_ without waiting for the outputs
    // or the store.
    lock.unlock();
    const TimePoint now = Clock::now();
    {
      std::vector<TagEvent> events;
      const std::lock_guard<std::mutex> presence_lock(presence_mutex_);
      presence_.advance(now, &events);
      emit(events);
    }
    const auto steady = std::chrono::steady_clock::now();
    // Checked once per tick, so an interval of 250 ms beats at about 300 ms. The steady clock
    // keeps the spacing free of wall clock changes.
    if (steady - last_beat >= Milliseconds{heartbeat_ms_.load()}) {
      const Heartbeat beat =
          heartbeat(now, std::chrono::duration_cast<Milliseconds>(steady - last_beat));
      last_beat = steady;
      for (const auto& output : outputs_) output->heartbeat(beat);
    }
    lock.lock();
  }
}

}  // namespace quorlin::gateway

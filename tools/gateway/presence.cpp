/*
 * Turns tag reads and the passing of time into arrived, moved, seen and departed events. entries_
 * holds the tags, most recently read first, and index_ maps each key to its list node, so the two
 * must change together. Reads, reports and removals also put the key in changed_, which
 * take_changes drains; restore does not. A reader needs set_reader before its reads or restored
 * tags count.
 */
#include "tools/gateway/presence.h"

namespace quorlin::gateway {
namespace {

// Keys: a zoned tag is one entry across the gateway's zones; an unzoned tag
// one entry per reader. The separator cannot occur in a name or in hex.
constexpr char kSeparator = '/';

}  // namespace

void PresenceEngine::set_reader(const std::string& reader, const PresenceConfig& rules) {
  readers_[reader] = rules;
}

void PresenceEngine::remove_reader(const std::string& reader) {
  readers_.erase(reader);
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->reader == reader) {
      // The key is noted and unindexed first, since it lives in the entry that erase destroys. In
      // a shared zone this also drops tags that other readers saw, if this reader read them last.
      changed_.insert(it->key);
      index_.erase(it->key);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

// The zone's name is left out of the key, so EPC E200 is z/E200 in whichever zone it is read, and
// a change of zone finds the same entry. Without zones, readers a and b hold r/a/E200 and r/b/E200
// separately.
std::string PresenceEngine::key_of(const std::string& reader, const PresenceConfig& rules,
                                   const std::string& epc) const {
  if (!rules.zone.empty()) return std::string("z") + kSeparator + epc;
  return std::string("r") + kSeparator + reader + kSeparator + epc;
}

TagEvent PresenceEngine::event_of(EventKind kind, const Entry& entry, TimePoint now) const {
  TagEvent event;
  event.kind = kind;
  event.reader = entry.reader;
  event.zone = entry.zone;
  event.epc = entry.epc;
  event.tid = entry.tid;
  event.antenna = entry.antenna;
  event.first_seen = entry.first_seen;
  event.last_seen = entry.last_seen;
  event.count = entry.count;
  event.timestamp = now;
  return event;
}

// Leaves space for one push: with capacity 3 and 3 entries, the last one goes and 2 stay. The
// evicted tag gives no departed event.
void PresenceEngine::make_room() {
  while (!entries_.empty() && entries_.size() >= capacity_) {
    changed_.insert(entries_.back().key);
    index_.erase(entries_.back().key);
    entries_.pop_back();
    ++evicted_;
  }
}

void PresenceEngine::read(const TagRead& read, std::vector<TagEvent>* events) {
  const auto rules = readers_.find(read.reader);
  if (rules == readers_.end()) return;
  const std::string key = key_of(read.reader, rules->second, read.epc);
  changed_.insert(key);
  auto found = index_.find(key);
  if (found == index_.end()) {
    make_room();
    entries_.push_front(Entry{key, read.reader, rules->second.zone, read.epc, read.tid,
                              read.antenna, read.time, read.time, read.time, 1});
    index_[key] = entries_.begin();
    // Arrived, and with raw the seen after it, both carry count 1; the count is cleared only
    // afterwards, so that the next event does not report this read again.
    events->push_back(event_of(EventKind::kArrived, entries_.front(), read.time));
    if (rules->second.raw)
      events->push_back(event_of(EventKind::kSeen, entries_.front(), read.time));
    entries_.front().count = 0;
    return;
  }
  // splice relinks the node without copying it, so the iterator in index_ stays valid.
  entries_.splice(entries_.begin(), entries_, found->second);
  Entry& entry = entries_.front();
  const bool moved = entry.zone != rules->second.zone;
  const std::string previous_zone = entry.zone;
  entry.reader = read.reader;
  entry.zone = rules->second.zone;
  entry.antenna = read.antenna;
  if (!read.tid.empty()) entry.tid = read.tid;
  // A read from before the last one (a buffer drained late) does not move
  // last_seen back.
  if (read.time > entry.last_seen) entry.last_seen = read.time;
  ++entry.count;
  // The moved event includes this read: after 4 unreported reads in one zone, the first in another
  // gives count 5. first_seen restarts with the new zone, and raw adds no seen here.
  if (moved) {
    entry.first_seen = read.time;
    TagEvent event = event_of(EventKind::kMoved, entry, read.time);
    event.previous_zone = previous_zone;
    events->push_back(event);
    entry.count = 0;
    entry.last_report = read.time;
    return;
  }
  if (rules->second.raw) {
    events->push_back(event_of(EventKind::kSeen, entry, read.time));
    entry.count = 0;
    entry.last_report = read.time;
  }
}

void PresenceEngine::advance(TimePoint now, std::vector<TagEvent>* events) {
  // The whole table is walked: depart_after differs by reader, so the list's order does not tell
  // which tags are due.
  for (auto it = entries_.begin(); it != entries_.end();) {
    const auto rules = readers_.find(it->reader);
    if (rules == readers_.end()) {
      ++it;
      continue;
    }
    if (now - it->last_seen >= rules->second.depart_after) {
      events->push_back(event_of(EventKind::kDeparted, *it, now));
      changed_.insert(it->key);
      index_.erase(it->key);
      it = entries_.erase(it);
      continue;
    }
    const Milliseconds every = rules->second.report_every;
    // With report_every at 10 s, a tag read 7 times since its last report gives one seen with
    // count 7; a tag not read since then gives none.
    if (!rules->second.raw && every.count() > 0 && now - it->last_report >= every &&
        it->count > 0) {
      events->push_back(event_of(EventKind::kSeen, *it, now));
      it->count = 0;
      it->last_report = now;
      changed_.insert(it->key);
    }
    ++it;
  }
}

void PresenceEngine::restore(const PresentTag& tag) {
  const auto rules = readers_.find(tag.reader);
  if (rules == readers_.end() || rules->second.zone != tag.zone) return;
  // The key must match the one the present rules give, or later reads would miss this entry and
  // the tag would arrive again.
  if (tag.key != key_of(tag.reader, rules->second, tag.epc) || index_.count(tag.key) != 0) return;
  // A table made smaller since keeps the most recent.
  if (entries_.size() >= capacity_) return;
  entries_.push_back(Entry{tag.key, tag.reader, tag.zone, tag.epc, tag.tid, tag.antenna,
                           tag.first_seen, tag.last_seen, tag.last_seen, tag.count});
  index_[tag.key] = std::prev(entries_.end());
}

void PresenceEngine::take_changes(std::vector<PresentTag>* changed,
                                  std::vector<std::string>* removed) {
  for (const std::string& key : changed_) {
    const auto found = index_.find(key);
    // A key no longer indexed was removed. A tag that departed and arrived again since the last
    // call is indexed, so it is given only as changed.
    if (found == index_.end()) {
      removed->push_back(key);
      continue;
    }
    const Entry& entry = *found->second;
    changed->push_back({entry.key, entry.reader, entry.zone, entry.epc, entry.tid, entry.antenna,
                        entry.first_seen, entry.last_seen, entry.count});
  }
  changed_.clear();
}

bool PresenceEngine::present(const std::string& reader, const std::string& epc) const {
  const auto rules = readers_.find(reader);
  if (rules == readers_.end()) return false;
  return index_.count(key_of(reader, rules->second, epc)) != 0;
}

}  // namespace quorlin::gateway

// The presence engine: reads and the time in, tag events out. No I/O and no
// clock of its own, so that a test drives it on a virtual clock.
//
// A reader without a zone keeps its own table of tags: arrived when a tag
// is first read, departed once it has not been read for depart_after, and,
// when asked, a seen summary every report_every with the reads since the
// last event (or one seen per read with raw). Readers that share a zone
// report as one, and readers of different zones share one table: a tag read
// in another zone than its own gives moved. The table is bounded: when it
// is full, the tag read longest ago falls out, and is counted.
#ifndef QUORLIN_TOOLS_GATEWAY_PRESENCE_H_
#define QUORLIN_TOOLS_GATEWAY_PRESENCE_H_

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "tools/gateway/config.h"
#include "tools/gateway/event.h"

namespace quorlin::gateway {

struct TagRead {
  std::string reader;
  std::string epc;  // upper-case hex
  std::string tid;  // upper-case hex, empty when not known
  int antenna = 0;
  TimePoint time{};
};

// A tag in the table, as the state store keeps it across a restart. key is
// the table's own: one per zone and EPC, or per reader and EPC.
struct PresentTag {
  std::string key;
  std::string reader;
  std::string zone;
  std::string epc;
  std::string tid;
  int antenna = 0;
  TimePoint first_seen{};
  TimePoint last_seen{};
  std::uint64_t count = 0;
  bool operator==(const PresentTag&) const = default;
};

class PresenceEngine {
 public:
  explicit PresenceEngine(std::size_t capacity) : capacity_(capacity) {}

  // A reader's rules; its reads are ignored until it has them.
  void set_reader(const std::string& reader, const PresenceConfig& rules);
  // Forgets a reader and every tag it holds, without events: a reader
  // removed from the configuration says nothing about its tags.
  void remove_reader(const std::string& reader);

  // Events are appended to *events, their id and gateway left for the caller.
  void read(const TagRead& read, std::vector<TagEvent>* events);
  // Departures and seen summaries due at now.
  void advance(TimePoint now, std::vector<TagEvent>* events);

  // A tag the last run left present, put back without an event, so that
  // it does not arrive again; ignored when its reader is not set (or has
  // another zone now), the tag is already there or the table is full. Give
  // them the most recently seen first, before the first read.
  void restore(const PresentTag& tag);
  // The tags added or changed and the keys removed since the last call,
  // each once, for the state store.
  void take_changes(std::vector<PresentTag>* changed, std::vector<std::string>* removed);

  // Whether this reader's table (or its zone's) holds this tag now.
  bool present(const std::string& reader, const std::string& epc) const;
  std::size_t size() const { return entries_.size(); }
  std::uint64_t evicted() const { return evicted_; }

 private:
  struct Entry {
    std::string key;
    std::string reader;  // the reader that read it last
    std::string zone;
    std::string epc;
    std::string tid;
    int antenna = 0;
    TimePoint first_seen{};
    TimePoint last_seen{};
    TimePoint last_report{};
    std::uint64_t count = 0;  // reads since the last event
  };
  using Entries = std::list<Entry>;  // the most recently read first

  std::string key_of(const std::string& reader, const PresenceConfig& rules,
                     const std::string& epc) const;
  TagEvent event_of(EventKind kind, const Entry& entry, TimePoint now) const;
  void make_room();

  std::size_t capacity_;
  std::map<std::string, PresenceConfig> readers_;
  Entries entries_;
  std::unordered_map<std::string, Entries::iterator> index_;
  std::uint64_t evicted_ = 0;
  std::set<std::string> changed_;  // keys changed or removed since take_changes
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_PRESENCE_H_

// The simulated reader's tag-record buffer: one record per tag seen in an
// autonomous mode. A record is the simulator's own layout within the form
// the library reads (eleven bytes, a count c, c bytes):
//   antenna, the clock when first seen (6 bytes), times seen (2 bytes,
//   high first), signal strength, 0x00, EPC length, EPC.
#ifndef QUORLIN_TOOLS_SIM_RECORD_BUFFER_H_
#define QUORLIN_TOOLS_SIM_RECORD_BUFFER_H_

#include <cstdint>
#include <map>
#include <vector>

#include "tools/sim/reader_clock.h"
#include "tools/sim/tag_field.h"

namespace quorlin::sim {

class RecordBuffer {
 public:
  // A tag seen on antenna at the clock's time: a new record, or one more
  // sighting of its record.
  void seen(const Bytes& epc, std::uint8_t antenna, const ClockBytes& when);
  // n records of generated EPCs.
  void preload(int n, const ClockBytes& when);
  void clear() {
    records_.clear();
    index_.clear();
  }
  // Every record in its bytes, in the order first seen.
  std::vector<Bytes> records() const;
  std::size_t size() const { return records_.size(); }

 private:
  struct Record {
    Bytes epc;
    std::uint8_t antenna;
    ClockBytes first_seen;
    std::uint16_t count;
  };
  std::vector<Record> records_;
  std::map<Bytes, std::size_t> index_;  // a record's place by its EPC
};

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_RECORD_BUFFER_H_

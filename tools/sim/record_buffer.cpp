/*
 * Keeps one record for each EPC and counts its sightings. The map leads from an EPC to the
 * record's place in the vector, which holds the order of first sighting; places stay valid because
 * records are appended or all cleared together with the map.
 */
#include "tools/sim/record_buffer.h"

namespace quorlin::sim {
namespace {

constexpr std::uint8_t kSignalStrength = 0xC8;
constexpr std::uint16_t kMaxCount = 0xFFFF;
constexpr std::size_t kPreloadEpcSize = 12;

}  // namespace

void RecordBuffer::seen(const Bytes& epc, std::uint8_t antenna, const ClockBytes& when) {
  // emplace leaves a known EPC's entry alone, so one lookup tests for it and gives its place. For
  // a new one, size() is the place push_back fills next.
  const auto [it, added] = index_.emplace(epc, records_.size());
  if (added) {
    records_.push_back({epc, antenna, when, 1});
    return;
  }
  Record& record = records_[it->second];
  // Stays at 65535, where another step would wrap to 0.
  if (record.count < kMaxCount) ++record.count;
}

void RecordBuffer::preload(int n, const ClockBytes& when) {
  for (int i = 0; i < n; ++i) {
    Bytes epc(kPreloadEpcSize, 0);
    epc[0] = 0xE2;
    epc[1] = 0xB0;
    // The number's low 16 bits, high byte first: i = 300 ends in 01 2C.
    epc[kPreloadEpcSize - 2] = static_cast<std::uint8_t>(i >> 8);
    epc[kPreloadEpcSize - 1] = static_cast<std::uint8_t>(i);
    seen(epc, 1, when);
  }
}

std::vector<Bytes> RecordBuffer::records() const {
  std::vector<Bytes> all;
  for (const Record& r : records_) {
    Bytes bytes{r.antenna};
    bytes.insert(bytes.end(), r.first_seen.begin(), r.first_seen.end());
    bytes.push_back(static_cast<std::uint8_t>(r.count >> 8));
    bytes.push_back(static_cast<std::uint8_t>(r.count));
    bytes.push_back(kSignalStrength);
    bytes.push_back(0x00);
    bytes.push_back(static_cast<std::uint8_t>(r.epc.size()));
    bytes.insert(bytes.end(), r.epc.begin(), r.epc.end());
    all.push_back(std::move(bytes));
  }
  return all;
}

}  // namespace quorlin::sim

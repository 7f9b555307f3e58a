#include "tools/gateway/tag_reads.h"

#include "tools/common/hex.h"

namespace quorlin::gateway {
namespace {

// The active-mode frame: what the reader sends on its own, command 0xEE.
constexpr std::uint8_t kActiveCommand = 0xEE;
constexpr std::size_t kCommandAt = 2;
constexpr std::size_t kStatusAt = 3;
constexpr std::size_t kAntennaAt = 6;  // after the two sequence bytes
constexpr std::size_t kEpcLengthAt = 7;
constexpr std::size_t kEpcAt = 8;
constexpr std::size_t kCrcSize = 2;

}  // namespace

Records split_records(const std::uint8_t* records, std::size_t size, int antenna) {
  Records out;
  std::size_t at = 0;
  while (at < size) {
    const std::size_t length = records[at];
    if (length == 0 || length > kMaxEpcBytes || length > size - at - 1) {
      // Without a sound length the rest cannot be split either.
      ++out.malformed;
      break;
    }
    out.tags.push_back({tools::to_hex(records + at + 1, length, ""), antenna});
    at += 1 + length;
  }
  return out;
}

std::optional<SeenTag> active_frame_tag(const std::vector<std::uint8_t>& frame) {
  if (frame.size() < kEpcAt + kCrcSize || frame[kCommandAt] != kActiveCommand ||
      frame[kStatusAt] != 0) {
    return std::nullopt;
  }
  const std::size_t length = frame[kEpcLengthAt];
  if (length == 0 || length > kMaxEpcBytes || kEpcAt + length + kCrcSize != frame.size()) {
    return std::nullopt;
  }
  return SeenTag{tools::to_hex(frame.data() + kEpcAt, length, ""), frame[kAntennaAt]};
}

}  // namespace quorlin::gateway

#include "tools/gateway/tag_reads.h"

#include "frame/layout.h"
#include "tools/common/active_frame.h"
#include "tools/common/hex.h"

namespace quorlin::gateway {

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
  // The layout is the one tools/common reads; a frame with another Status
  // is not a tag read.
  if (frame.size() <= frame::kStatus || frame[frame::kStatus] != 0) return std::nullopt;
  const auto active = tools::decode_active_frame(frame);
  if (!active || active->epc.empty() || active->epc.size() > kMaxEpcBytes) return std::nullopt;
  return SeenTag{tools::to_hex(active->epc, ""), active->antenna};
}

}  // namespace quorlin::gateway

#include "tools/common/split_inventory.h"

#include <algorithm>
#include <cstddef>

namespace quorlin::tools {

InventoryMask extended(const InventoryMask& mask, bool bit) {
  InventoryMask more = mask;
  const auto at = static_cast<std::size_t>(mask.bit_count);
  more.bits.resize(at / 8 + 1, 0);
  const auto selector = static_cast<std::uint8_t>(0x80u >> (at % 8));
  if (bit) {
    more.bits[at / 8] = static_cast<std::uint8_t>(more.bits[at / 8] | selector);
  } else {
    more.bits[at / 8] = static_cast<std::uint8_t>(more.bits[at / 8] & ~selector);
  }
  more.bit_count = mask.bit_count + 1;
  return more;
}

SplitSummary split_inventory(const InventoryMask& start,
                             const std::function<PartResult(const InventoryMask&)>& inventory,
                             const std::function<void(const SplitProgress&)>& progress) {
  SplitSummary summary;
  // Depth first keeps the pending parts to one per level.
  std::vector<InventoryMask> pending{start};
  while (!pending.empty()) {
    const InventoryMask mask = std::move(pending.back());
    pending.pop_back();
    const PartResult part = inventory(mask);
    ++summary.parts;
    if (part.end == PartEnd::Failed) {
      summary.result = part.result;
      return summary;
    }
    if (part.end == PartEnd::Overflowed) {
      if (mask.bit_count >= kMaxMaskBits) {
        summary.overflowed = true;
        return summary;
      }
      ++summary.splits;
      pending.push_back(extended(mask, true));
      pending.push_back(extended(mask, false));
    } else {
      summary.deepest_bits = std::max(summary.deepest_bits, mask.bit_count);
    }
    if (progress) progress({summary.parts, static_cast<int>(pending.size())});
  }
  return summary;
}

}  // namespace quorlin::tools

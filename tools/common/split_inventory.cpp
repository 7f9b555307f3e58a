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

namespace {

class Splitter {
 public:
  Splitter(const std::function<PartResult(const InventoryMask&)>& inventory,
           const std::function<void(const SplitProgress&)>& progress)
      : inventory_(inventory), progress_(progress) {}

  // The tags the mask's part gave, halves included; false once the split
  // has to stop.
  bool visit(const InventoryMask& mask, std::size_t* tags) {
    --pending_;
    const PartResult part = inventory_(mask);
    ++summary_.parts;
    if (part.end == PartEnd::Failed) {
      summary_.result = part.result;
      return false;
    }
    if (part.end == PartEnd::Fitted) {
      summary_.deepest_bits = std::max(summary_.deepest_bits, mask.bit_count);
      report();
      *tags = part.tags;
      return true;
    }
    if (mask.bit_count >= kMaxMaskBits) {
      summary_.overflowed = true;
      return false;
    }
    ++summary_.splits;
    pending_ += 2;
    report();
    std::size_t zeros = 0;
    std::size_t ones = 0;
    if (!visit(extended(mask, false), &zeros) || !visit(extended(mask, true), &ones)) return false;
    // An overflowing part whose halves are both empty lost its tags.
    if (zeros + ones == 0) {
      summary_.overflowed = true;
      return false;
    }
    *tags = zeros + ones;
    return true;
  }

  const SplitSummary& summary() const { return summary_; }

 private:
  void report() const {
    if (progress_) progress_({summary_.parts, pending_});
  }

  const std::function<PartResult(const InventoryMask&)>& inventory_;
  const std::function<void(const SplitProgress&)>& progress_;
  SplitSummary summary_;
  int pending_ = 1;
};

}  // namespace

SplitSummary split_inventory(const InventoryMask& start,
                             const std::function<PartResult(const InventoryMask&)>& inventory,
                             const std::function<void(const SplitProgress&)>& progress) {
  // Depth first, recursively: a mask's length bounds the depth.
  Splitter splitter(inventory, progress);
  std::size_t tags = 0;
  (void)splitter.visit(start, &tags);
  return splitter.summary();
}

}  // namespace quorlin::tools

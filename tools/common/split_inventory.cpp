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

// Parts taken to overflow in a row before one is asked again: past the end
// of the tags' memory both halves are empty, and only asking shows it.
constexpr int kInferAtMost = 16;

class Splitter {
 public:
  Splitter(const std::function<PartResult(const InventoryMask&)>& inventory,
           const std::function<void(const SplitProgress&)>& progress)
      : inventory_(inventory), progress_(progress) {}

  // Inventories the mask's part; false when it failed.
  bool ask(const InventoryMask& mask, PartResult* part) {
    --pending_;
    *part = inventory_(mask);
    ++summary_.parts;
    if (part->end == PartEnd::Failed) {
      summary_.result = part->result;
      return false;
    }
    if (part->end == PartEnd::Fitted) {
      summary_.deepest_bits = std::max(summary_.deepest_bits, mask.bit_count);
      if (part->tags == 0 && mask.bit_count > 0) empty_side_ = last_bit(mask);
    } else {
      pending_ += 2;  // its halves
    }
    report();
    return true;
  }

  // Splits a part that overflowed; *tags receives its halves' tags. False
  // once the split has to stop. inferred: how many parts in a row down to
  // this one were taken to overflow without being asked.
  bool split(const InventoryMask& mask, std::size_t* tags, int inferred) {
    if (mask.bit_count >= kMaxMaskBits) {
      summary_.overflowed = true;
      return false;
    }
    ++summary_.splits;
    // Both halves are asked before either is split, the half that was
    // empty last time first: tags that share a long prefix (one maker's
    // serial numbers) share runs of equal bits. With that half empty the
    // other is the whole part, which overflowed, so it is split unasked:
    // such a prefix costs an empty inventory a bit, not an overflowing one.
    const bool first_bit = empty_side_;
    const InventoryMask first = extended(mask, first_bit);
    const InventoryMask second = extended(mask, !first_bit);
    PartResult first_part;
    if (!ask(first, &first_part)) return false;
    const bool second_inferred =
        first_part.end == PartEnd::Fitted && first_part.tags == 0 && inferred < kInferAtMost;
    PartResult second_part{PartEnd::Overflowed, 0};
    if (second_inferred) {
      ++pending_;  // its halves instead of itself
      ++summary_.inferred;
      report();
    } else if (!ask(second, &second_part)) {
      return false;
    }
    std::size_t first_tags = first_part.tags;
    std::size_t second_tags = second_part.tags;
    if (first_part.end == PartEnd::Overflowed && !split(first, &first_tags, 0)) return false;
    if (second_part.end == PartEnd::Overflowed &&
        !split(second, &second_tags, second_inferred ? inferred + 1 : 0)) {
      return false;
    }
    // An overflowing part whose halves are both empty lost its tags.
    if (first_tags + second_tags == 0) {
      summary_.overflowed = true;
      return false;
    }
    *tags = first_tags + second_tags;
    return true;
  }

  const SplitSummary& summary() const { return summary_; }

 private:
  void report() const {
    if (progress_) progress_({summary_.parts, pending_});
  }

  static bool last_bit(const InventoryMask& mask) {
    const auto at = static_cast<std::size_t>(mask.bit_count - 1);
    return at / 8 < mask.bits.size() && ((mask.bits[at / 8] >> (7 - at % 8)) & 1) != 0;
  }

  const std::function<PartResult(const InventoryMask&)>& inventory_;
  const std::function<void(const SplitProgress&)>& progress_;
  SplitSummary summary_;
  int pending_ = 1;
  bool empty_side_ = false;  // the last bit of the last empty part: 0 first at the start
};

}  // namespace

SplitSummary split_inventory(const InventoryMask& start,
                             const std::function<PartResult(const InventoryMask&)>& inventory,
                             const std::function<void(const SplitProgress&)>& progress) {
  // Depth first, recursively: a mask's length bounds the depth.
  Splitter splitter(inventory, progress);
  PartResult whole;
  std::size_t tags = 0;
  if (splitter.ask(start, &whole) && whole.end == PartEnd::Overflowed) {
    (void)splitter.split(start, &tags, 0);
  }
  return splitter.summary();
}

}  // namespace quorlin::tools

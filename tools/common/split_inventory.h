// A field too large for one inventory's reply, taken in parts: a part that
// overflows is split in two by one more mask bit (0, then 1), recursively,
// until every part fits. Pure: the inventory itself is the caller's.
#ifndef QUORLIN_TOOLS_COMMON_SPLIT_INVENTORY_H_
#define QUORLIN_TOOLS_COMMON_SPLIT_INVENTORY_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace quorlin::tools {

// A Gen2 select mask: bit_count bits of a bank from bit_address, packed
// most significant bit first. With no bits it selects every tag.
struct InventoryMask {
  std::uint8_t bank = 0;
  std::uint16_t bit_address = 0;
  int bit_count = 0;
  std::vector<std::uint8_t> bits;
  bool operator==(const InventoryMask&) const = default;
};

// The EPC bank (1) and where its EPC begins, after the CRC and PC words.
constexpr std::uint8_t kEpcBank = 1;
constexpr std::uint16_t kEpcBitAddress = 32;
// A mask's length travels in one byte.
constexpr int kMaxMaskBits = 255;

// The whole field: the EPC bank from the EPC's first bit, no bits yet.
inline InventoryMask whole_field() {
  return {kEpcBank, kEpcBitAddress, 0, {}};
}

// The mask with one more bit (0 or 1) after its last one.
InventoryMask extended(const InventoryMask& mask, bool bit);

enum class PartEnd { Fitted, Overflowed, Failed };
struct PartResult {
  PartEnd end = PartEnd::Fitted;
  int result = 0;        // the failure's result when end is Failed
  std::size_t tags = 0;  // the tags a part that fitted gave
};

struct SplitProgress {
  int parts_done = 0;     // parts inventoried, overflowed ones included
  int parts_pending = 0;  // parts known to be still to do
};

struct SplitSummary {
  int result = 0;  // 0, or the failing part's result
  // A part overflowed that no further bit separates: at kMaxMaskBits, or
  // both its halves empty (tags alike to their last bit, or with no memory
  // at the next one).
  bool overflowed = false;
  int parts = 0;         // inventories made
  int splits = 0;        // parts that overflowed and were split
  int inferred = 0;      // parts split unasked: the other half of an empty one
  int deepest_bits = 0;  // the longest mask that fitted
};

// Inventories start through inventory(mask); each part that overflows is
// replaced by its two halves, depth first: 0 before 1 until a part comes
// back empty, then the bit of the last empty part first. Where the first
// half is empty the second is split without asking (it holds the whole
// part), up to a few bits in a row. Stops at the first part that fails
// otherwise, or that overflows with no bit that splits it.
SplitSummary split_inventory(const InventoryMask& start,
                             const std::function<PartResult(const InventoryMask&)>& inventory,
                             const std::function<void(const SplitProgress&)>& progress = {});

}  // namespace quorlin::tools

#endif  // QUORLIN_TOOLS_COMMON_SPLIT_INVENTORY_H_

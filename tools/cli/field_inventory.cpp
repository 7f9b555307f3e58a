/*
 * Turns one inventory of a large field into a run of smaller ones. tools::split_inventory chooses
 * a mask, the part callback inventories it and says whether the reply fitted, overflowed or
 * failed, and the tags of fitted parts gather in the caller's list. The overflow test leans on the
 * flag that the frame log keeps, so install_frame_log must have run before this is called.
 */
#include "tools/cli/field_inventory.h"

#include <set>
#include <string>

#include "api/quorlin.h"
#include "tools/cli/frame_log.h"

namespace quorlin::cli {
namespace {

tools::InventoryMask start_mask(const InventoryTarget& target) {
  if (!target.masked) return tools::whole_field();
  // Big-endian: address bytes 0x01 and 0x20 give bit address 0x0120, or 288; part_target splits it
  // the same way round.
  const auto address =
      static_cast<std::uint16_t>((target.mask_address[0] << 8) | target.mask_address[1]);
  return {target.mask_bank, address, target.mask_bits, target.mask_data};
}

InventoryTarget part_target(const tools::InventoryMask& mask, bool user_masked) {
  InventoryTarget target;
  // The whole field goes out unmasked, as a plain inventory does.
  target.masked = user_masked || mask.bit_count > 0;
  target.mask_bank = mask.bank;
  target.mask_address[0] = static_cast<std::uint8_t>(mask.bit_address >> 8);
  target.mask_address[1] = static_cast<std::uint8_t>(mask.bit_address);
  target.mask_bits = static_cast<std::uint8_t>(mask.bit_count);
  target.mask_data = mask.bits;
  return target;
}

}  // namespace

int inventory_field(Connection& connection, const InventoryTarget& target,
                    std::vector<TagRecord>* tags, tools::SplitSummary* split, Progress* progress) {
  tags->clear();
  // A tag answers in one part only, but a record is kept once whatever
  // the reader sends.
  std::set<std::vector<std::uint8_t>> seen;
  int overflow_result = ResultOk;
  const auto part = [&](const tools::InventoryMask& mask) {
    std::vector<TagRecord> found;
    const int result = inventory_once(connection, &found, part_target(mask, target.masked));
    // ResultCommError alone counts as a failure; only with the overflow flag does it ask for a
    // split. The flag is read before settling, since the next frame sent clears it.
    if (result == ResultCommError && last_receive_overflowed()) {
      overflow_result = result;
      const int settled = connection.settle_after_overflow();
      if (settled != ResultOk) return tools::PartResult{tools::PartEnd::Failed, settled};
      return tools::PartResult{tools::PartEnd::Overflowed, result};
    }
    if (result != ResultOk) return tools::PartResult{tools::PartEnd::Failed, result};
    // Taken before duplicates go, so it is the number of records the reader sent for this part.
    const std::size_t count = found.size();
    for (TagRecord& tag : found) {
      if (seen.insert(tag.raw.empty() ? tag.epc : tag.raw).second) tags->push_back(std::move(tag));
    }
    return tools::PartResult{tools::PartEnd::Fitted, ResultOk, count};
  };
  const auto counted = [&](const tools::SplitProgress& at) {
    // A field that fits in one reply shows no progress.
    if (progress != nullptr && at.parts_done > 1) {
      progress->update(
          at.parts_done, 0,
          std::to_string(at.parts_pending) + " to go, " + std::to_string(tags->size()) + " tags");
    }
  };
  *split = tools::split_inventory(start_mask(target), part, counted);
  if (split->overflowed) return overflow_result != ResultOk ? overflow_result : ResultCommError;
  return split->result;
}

nlohmann::json split_json(const tools::SplitSummary& split) {
  return {{"parts", split.parts},
          {"splits", split.splits},
          {"inferred_parts", split.inferred},
          {"deepest_mask_bits", split.deepest_bits}};
}

}  // namespace quorlin::cli

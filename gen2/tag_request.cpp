/*
 * Appends a tag's EPC or its mask to a request; the two target helpers test by_mask() oppositely,
 * so one target never adds both.
 */
#include "gen2/tag_request.h"

namespace quorlin {
namespace {

constexpr std::size_t kMaskAddressSize = 2;
constexpr std::size_t kBytesPerWord = 2;

}  // namespace

void add_select_mask(RequestData& data, const SelectMask& mask) {
  data.add(mask.bank);
  data.add(mask.address, kMaskAddressSize);
  data.add(mask.bit_length);
  // Rounds up to whole bytes: 12 bits take 2, 0 bits none.
  data.add(mask.data, mask_byte_count(mask.bit_length));
}

void add_target_epc(RequestData& data, const TagTarget& target) {
  if (!target.by_mask()) data.add(target.epc, kBytesPerWord * target.epc_words);
}

void add_target_mask(RequestData& data, const TagTarget& target) {
  if (target.by_mask()) add_select_mask(data, target.mask);
}

}  // namespace quorlin

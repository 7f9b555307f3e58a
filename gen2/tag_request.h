// How Gen2 requests name their tags: the SelectMask block, and TagTarget,
// the EPC-length byte that picks an EPC or a mask.
#ifndef QUORLIN_GEN2_TAG_REQUEST_H_
#define QUORLIN_GEN2_TAG_REQUEST_H_

#include <cstddef>
#include <cstdint>

#include "protocol/request_data.h"

namespace quorlin {

// Memory bank, two start-address bytes as the caller holds them, the length
// in bits, and ceil(length / 8) mask bytes; nothing is checked or reordered.
struct SelectMask {
  std::uint8_t bank;
  const std::uint8_t* address;  // 2 bytes
  std::uint8_t bit_length;
  const std::uint8_t* data;
};

constexpr std::size_t mask_byte_count(std::uint8_t bit_length) {
  return (std::size_t{bit_length} + 7) / 8;
}

void add_select_mask(RequestData& data, const SelectMask& mask);

// EPC-length byte: 0 to 31 words of EPC follow; this value puts a
// SelectMask at the end of the request instead; 32 to 254 are refused.
inline constexpr std::uint8_t kMaskTarget = 0xFF;
inline constexpr std::uint8_t kMaxEpcWords = 31;

// A tag named by EPC or by mask.
struct TagTarget {
  std::uint8_t epc_words;  // the EPC-length byte
  const std::uint8_t* epc;
  SelectMask mask;

  // False for an EPC-length byte of 32 to 254.
  bool valid() const { return epc_words <= kMaxEpcWords || epc_words == kMaskTarget; }
  bool by_mask() const { return epc_words == kMaskTarget; }
};

// The EPC, when the target names one.
void add_target_epc(RequestData& data, const TagTarget& target);
// The mask, when the target names one; it closes the request.
void add_target_mask(RequestData& data, const TagTarget& target);

}  // namespace quorlin

#endif  // QUORLIN_GEN2_TAG_REQUEST_H_

// SelectMask: the block by which a Gen2 request selects tags by memory
// content, also sent by the reader's own mask setting.
#ifndef QUORLIN_PROTOCOL_SELECT_MASK_H_
#define QUORLIN_PROTOCOL_SELECT_MASK_H_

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

inline constexpr std::size_t kMaskAddressSize = 2;

constexpr std::size_t mask_byte_count(std::uint8_t bit_length) {
  return (std::size_t{bit_length} + 7) / 8;
}

inline void add_select_mask(RequestData& request, const SelectMask& mask) {
  request.add({mask.bank, Field{mask.address, kMaskAddressSize}, mask.bit_length,
               Field{mask.data, mask_byte_count(mask.bit_length)}});
}

}  // namespace quorlin

#endif  // QUORLIN_PROTOCOL_SELECT_MASK_H_

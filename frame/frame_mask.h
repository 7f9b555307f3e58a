// Masking the secrets of a frame for a trace or a capture: the secret bytes
// become kMaskByte and the CRC is recomputed over what remains, so that the
// masked frame still checks and gives nothing away.
#ifndef QUORLIN_FRAME_FRAME_MASK_H_
#define QUORLIN_FRAME_FRAME_MASK_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "frame/crc16.h"
#include "frame/layout.h"
#include "frame/secret_span.h"

namespace quorlin::frame {

inline constexpr std::uint8_t kMaskByte = 0x00;

// Sets bytes [from, to) of a frame of length bytes to the mask byte, never
// past its end; whether any byte was masked.
inline bool mask_range(std::uint8_t* bytes, std::size_t length, std::size_t from, std::size_t to) {
  to = std::min(to, length);
  if (from >= to) return false;
  std::fill(bytes + from, bytes + to, kMaskByte);
  return true;
}

// A whole frame's CRC, over its bytes before the CRC.
inline void restore_crc(std::uint8_t* bytes, std::size_t length) {
  if (length < kCrcSize + 1) return;
  store_crc(bytes + length - kCrcSize, crc16(bytes, length - kCrcSize));
}

// The spans of a request's data, which start at data_start (or all its data),
// masked; a frame (data_start at kRequestData) gets its CRC back. Whether
// anything was masked.
inline bool mask_request(std::uint8_t* bytes, std::size_t length, std::size_t data_start,
                         const SecretSpan* spans, std::size_t count, bool all_data) {
  const bool framed = data_start == kRequestData;
  const std::size_t data_end = framed ? (length > kCrcSize ? length - kCrcSize : 0) : length;
  bool masked = false;
  if (all_data) masked = mask_range(bytes, data_end, data_start, data_end);
  for (std::size_t i = 0; i < count && !all_data; ++i) {
    const std::size_t from = data_start + spans[i].offset;
    masked = mask_range(bytes, data_end, from, from + spans[i].size) || masked;
  }
  if (masked && framed) restore_crc(bytes, length);
  return masked;
}

// The data of every reply frame laid end to end in the bytes masked, each
// whole frame's CRC recomputed; of a frame cut short, every byte behind its
// Status. Whether anything was masked.
inline bool mask_reply_data(std::uint8_t* bytes, std::size_t length) {
  bool masked = false;
  std::size_t at = 0;
  while (at < length) {
    const std::size_t size = frame_size(bytes[at]);
    if (size > length - at) {
      masked = mask_range(bytes, length, at + kReplyData, length) || masked;
      break;
    }
    if (mask_range(bytes + at, size > kCrcSize ? size - kCrcSize : 0, kReplyData, size)) {
      restore_crc(bytes + at, size);
      masked = true;
    }
    at += size;
  }
  return masked;
}

}  // namespace quorlin::frame

#endif  // QUORLIN_FRAME_FRAME_MASK_H_

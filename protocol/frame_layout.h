// Where the fields of request and reply frames lie.
#ifndef QUORLIN_PROTOCOL_FRAME_LAYOUT_H_
#define QUORLIN_PROTOCOL_FRAME_LAYOUT_H_

#include <cstddef>
#include <cstdint>

namespace quorlin::frame {

// Both frames: Len (bytes that follow it), Adr, command code.
inline constexpr std::size_t kLen = 0;
inline constexpr std::size_t kAdr = 1;
inline constexpr std::size_t kCmd = 2;

// Request: Len, Adr, Cmd, data, CRC low, CRC high; Len = 4 + data bytes.
inline constexpr std::size_t kRequestData = 3;
inline constexpr std::size_t kRequestOverhead = 4;
// Len is one byte, so a request carries at most this many data bytes.
inline constexpr std::size_t kMaxRequestData = 0xFF - kRequestOverhead;

// Reply: Len, Adr, reCmd, Status, data, CRC low, CRC high; Len = 5 + data.
inline constexpr std::size_t kStatus = 3;
inline constexpr std::size_t kReplyData = 4;
// Header and CRC bytes of a reply: the frame length minus its data bytes.
inline constexpr std::size_t kReplyOverhead = 6;

// Two CRC bytes close every frame.
inline constexpr std::size_t kCrcSize = 2;

// Size of a whole frame from its Len byte.
constexpr std::size_t frame_size(std::uint8_t len) {
  return std::size_t{len} + 1;
}

}  // namespace quorlin::frame

#endif  // QUORLIN_PROTOCOL_FRAME_LAYOUT_H_

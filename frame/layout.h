// Where the fields of request and reply frames lie. Pure wire facts, shared
// by every layer of the library and by its simulator.
#ifndef QUORLIN_FRAME_LAYOUT_H_
#define QUORLIN_FRAME_LAYOUT_H_

#include <cstddef>
#include <cstdint>

namespace quorlin::frame {

// Both frames: Len (bytes that follow it), Adr, command code.
inline constexpr std::size_t kLen = 0;
inline constexpr std::size_t kAdr = 1;
inline constexpr std::size_t kCmd = 2;

// A frame's first byte counts the bytes behind it, so a frame is at most 256.
inline constexpr std::size_t kMaxFrameSize = 256;

// Two CRC bytes close every frame.
inline constexpr std::size_t kCrcSize = 2;

// Request: Len, Adr, Cmd, data, CRC low, CRC high; Len = 4 + data bytes.
inline constexpr std::size_t kRequestData = 3;
inline constexpr std::size_t kRequestLenBase = 4;
// Len is one byte, so a request carries at most this many data bytes.
inline constexpr std::size_t kMaxRequestData = 0xFF - kRequestLenBase;

// Reply: Len, Adr, reCmd, Status, data, CRC low, CRC high; Len = 5 + data.
inline constexpr std::size_t kStatus = 3;
inline constexpr std::size_t kReplyData = 4;
inline constexpr std::size_t kReplyLenBase = 5;
// Header and CRC bytes of a reply: the frame size minus its data bytes.
inline constexpr std::size_t kReplyOverhead = kReplyLenBase + 1;
// A reply of the largest Len carries this many data bytes.
inline constexpr std::size_t kMaxReplyData = 0xFF - kReplyLenBase;

// Size of a whole frame from its Len byte.
constexpr std::size_t frame_size(std::uint8_t len) {
  return std::size_t{len} + 1;
}

}  // namespace quorlin::frame

#endif  // QUORLIN_FRAME_LAYOUT_H_

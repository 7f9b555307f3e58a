// The simulator's own layout of the frames it sends by itself, shared with
// the tools that listen to it: Len, Adr, 0xEE, Status 0, a sequence number
// (2 bytes, high first), the antenna, the EPC length, the EPC, CRC.
#ifndef QUORLIN_TOOLS_COMMON_ACTIVE_FRAME_H_
#define QUORLIN_TOOLS_COMMON_ACTIVE_FRAME_H_

#include <cstdint>
#include <optional>
#include <vector>

namespace quorlin::tools {

inline constexpr std::uint8_t kActiveFrameCommand = 0xEE;

struct ActiveFrame {
  std::uint16_t sequence;
  std::uint8_t antenna;
  std::vector<std::uint8_t> epc;
};

// The whole frame, CRC included.
std::vector<std::uint8_t> encode_active_frame(std::uint8_t address, const ActiveFrame& frame);
// The fields of a whole frame in this layout (its CRC is not checked), or
// nothing for any other frame.
std::optional<ActiveFrame> decode_active_frame(const std::vector<std::uint8_t>& frame);

// Frames lost between two sequence numbers received one after the other.
constexpr std::uint32_t frames_lost(std::uint16_t previous, std::uint16_t next) {
  return static_cast<std::uint16_t>(next - previous - 1);
}

}  // namespace quorlin::tools

#endif  // QUORLIN_TOOLS_COMMON_ACTIVE_FRAME_H_

// Command codes of the Gen2 inventory and memory-access requests, and the
// Status values of inventory reply frames.
#ifndef QUORLIN_GEN2_COMMAND_CODES_H_
#define QUORLIN_GEN2_COMMAND_CODES_H_

#include <cstdint>

namespace quorlin::gen2 {

inline constexpr std::uint8_t kCmdFastInventory = 0x00;
inline constexpr std::uint8_t kCmdInventory = 0x01;
inline constexpr std::uint8_t kCmdReadData = 0x02;
inline constexpr std::uint8_t kCmdWriteData = 0x03;
inline constexpr std::uint8_t kCmdWriteEpc = 0x04;
inline constexpr std::uint8_t kCmdBlockErase = 0x07;
inline constexpr std::uint8_t kCmdSingleTagInventory = 0x0F;
inline constexpr std::uint8_t kCmdBlockWrite = 0x10;
inline constexpr std::uint8_t kCmdExtReadData = 0x15;
inline constexpr std::uint8_t kCmdExtWriteData = 0x16;

// Inventory frame Status: 1 and 2 end the reply, 3 and 4 say more follow.
inline constexpr std::uint8_t kStatusLastFrame = 1;
inline constexpr std::uint8_t kStatusLastFrameFull = 2;
inline constexpr std::uint8_t kStatusMoreFrames = 3;
inline constexpr std::uint8_t kStatusMoreFramesFull = 4;

}  // namespace quorlin::gen2

#endif  // QUORLIN_GEN2_COMMAND_CODES_H_

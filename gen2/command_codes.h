// Command codes of the Gen2 requests, the EPC-length byte that names a tag,
// and the Status values of the frames of multi-frame replies.
#ifndef QUORLIN_GEN2_COMMAND_CODES_H_
#define QUORLIN_GEN2_COMMAND_CODES_H_

#include <cstdint>

namespace quorlin::gen2 {

inline constexpr std::uint8_t kCmdFastInventory = 0x00;
inline constexpr std::uint8_t kCmdInventory = 0x01;
inline constexpr std::uint8_t kCmdReadData = 0x02;
inline constexpr std::uint8_t kCmdWriteData = 0x03;
inline constexpr std::uint8_t kCmdWriteEpc = 0x04;
inline constexpr std::uint8_t kCmdKill = 0x05;
inline constexpr std::uint8_t kCmdLock = 0x06;
inline constexpr std::uint8_t kCmdBlockErase = 0x07;
inline constexpr std::uint8_t kCmdSetPrivacyByEpc = 0x08;
inline constexpr std::uint8_t kCmdSetPrivacyWithoutEpc = 0x09;
inline constexpr std::uint8_t kCmdResetPrivacy = 0x0A;
inline constexpr std::uint8_t kCmdCheckPrivacy = 0x0B;
inline constexpr std::uint8_t kCmdEasConfigure = 0x0C;
inline constexpr std::uint8_t kCmdEasAlarm = 0x0D;
inline constexpr std::uint8_t kCmdBlockLock = 0x0E;
inline constexpr std::uint8_t kCmdSingleTagInventory = 0x0F;
inline constexpr std::uint8_t kCmdBlockWrite = 0x10;
inline constexpr std::uint8_t kCmdGetMonza4QtWork = 0x11;
inline constexpr std::uint8_t kCmdSetMonza4QtWork = 0x12;
inline constexpr std::uint8_t kCmdExtReadData = 0x15;
inline constexpr std::uint8_t kCmdExtWriteData = 0x16;

// The reader-side inventory buffer.
inline constexpr std::uint8_t kCmdInventoryBuffer = 0x18;
inline constexpr std::uint8_t kCmdSetSaveLength = 0x70;
inline constexpr std::uint8_t kCmdGetSaveLength = 0x71;
inline constexpr std::uint8_t kCmdReadBuffer = 0x72;
inline constexpr std::uint8_t kCmdClearBuffer = 0x73;
inline constexpr std::uint8_t kCmdGetBufferCount = 0x74;

// Inventory frame Status: 1 and 2 end the reply, 3 and 4 say more follow.
inline constexpr std::uint8_t kStatusLastFrame = 1;
inline constexpr std::uint8_t kStatusLastFrameFull = 2;
inline constexpr std::uint8_t kStatusMoreFrames = 3;
inline constexpr std::uint8_t kStatusMoreFramesFull = 4;

// EPC-length byte (ENum) of a tag-addressed request: 0 to 31 words of EPC
// follow it; kMaskTarget puts a SelectMask at the end of the request
// instead; 32 to 254 are refused.
inline constexpr std::uint8_t kMaskTarget = 0xFF;
inline constexpr std::uint8_t kMaxEpcWords = 31;

// Buffer-read frame Status: 1 on the last frame, 3 while more follow.
inline constexpr std::uint8_t kStatusBufferLastFrame = 1;
inline constexpr std::uint8_t kStatusBufferMoreFrames = 3;

}  // namespace quorlin::gen2

#endif  // QUORLIN_GEN2_COMMAND_CODES_H_

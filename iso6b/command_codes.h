// Command codes of the ISO 18000-6B requests and the sizes of their fields.
#ifndef QUORLIN_ISO6B_COMMAND_CODES_H_
#define QUORLIN_ISO6B_COMMAND_CODES_H_

#include <cstddef>
#include <cstdint>

#include "frame/layout.h"

namespace quorlin::iso6b {

inline constexpr std::uint8_t kCmdInventorySingle = 0x50;
inline constexpr std::uint8_t kCmdInventoryMultiple = 0x51;
inline constexpr std::uint8_t kCmdReadData = 0x52;
inline constexpr std::uint8_t kCmdWriteData = 0x53;
// 0x54 asks whether a byte is locked; 0x55 locks it.
inline constexpr std::uint8_t kCmdCheckLock = 0x54;
inline constexpr std::uint8_t kCmdLock = 0x55;

// A tag's identifier: 8 bytes, sent in memory order.
inline constexpr std::size_t kUidSize = 8;
// A tag memory address is one byte.
inline constexpr std::size_t kMemoryAddressSize = 1;
// The group select compares 8 bytes of tag memory.
inline constexpr std::size_t kCompareDataSize = 8;

// A write carries the address and the UID before its bytes, and all must
// fit one request: 251 - 1 - 8.
inline constexpr std::size_t kMaxWriteBytes =
    frame::kMaxRequestData - kMemoryAddressSize - kUidSize;

// Both inventories' replies: the first data byte, then (selective only) a
// second, then the tag data.
inline constexpr std::size_t kSingleDataByte = 0;
inline constexpr std::size_t kSingleTagData = 1;
inline constexpr std::size_t kSingleTagDataSize = 10;
inline constexpr std::size_t kMultipleFirstByte = 0;
inline constexpr std::size_t kMultipleSecondByte = 1;
inline constexpr std::size_t kMultipleTagData = 2;
// A reply of the largest Len carries this many tag-data bytes: 250 - 2.
inline constexpr std::size_t kMaxMultipleTagData = frame::kMaxReplyData - kMultipleTagData;

}  // namespace quorlin::iso6b

#endif  // QUORLIN_ISO6B_COMMAND_CODES_H_

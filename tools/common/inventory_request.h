// What the tools' inventories ask the reader for, make room for and take
// as done, as they call Inventory_G2 and its kin.
#ifndef QUORLIN_TOOLS_COMMON_INVENTORY_REQUEST_H_
#define QUORLIN_TOOLS_COMMON_INVENTORY_REQUEST_H_

#include <cstddef>
#include <cstdint>

namespace quorlin::tools {

// Room for the records of one reply gathered from many frames (an
// inventory, a buffer read, the tag-record buffer): what the library gathers.
inline constexpr std::size_t kRecordBufferSize = 6000;
// The inventory's two parameter bytes.
inline constexpr std::uint8_t kInventoryParam0 = 0x04;
inline constexpr std::uint8_t kInventoryParam1 = 0x00;
// An inventory's result when its reply was whole: 1, or 2 when the reader
// stopped at its limit.
inline constexpr int kInventoryDone = 1;
inline constexpr int kInventoryDoneAtLimit = 2;
// A switch argument (the mask, the antenna selection) turned on.
inline constexpr std::uint8_t kSwitchOn = 1;

}  // namespace quorlin::tools

#endif  // QUORLIN_TOOLS_COMMON_INVENTORY_REQUEST_H_

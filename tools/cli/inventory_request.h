// What the CLI's inventories ask the reader for and make room for.
#ifndef QUORLIN_TOOLS_CLI_INVENTORY_REQUEST_H_
#define QUORLIN_TOOLS_CLI_INVENTORY_REQUEST_H_

#include <cstddef>
#include <cstdint>

namespace quorlin::cli {

// Room for the records of one reply gathered from many frames (an
// inventory, a buffer read, the tag-record buffer): what the library gathers.
inline constexpr std::size_t kRecordBufferSize = 6000;
// The inventory's two parameter bytes.
inline constexpr std::uint8_t kInventoryParam0 = 0x04;
inline constexpr std::uint8_t kInventoryParam1 = 0x00;

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_INVENTORY_REQUEST_H_

// The module-wide buffers and flags that every exchange shares. Only one call
// into the library may run at a time, so they need no locks.
#ifndef QUORLIN_LINK_FRAME_BUFFERS_H_
#define QUORLIN_LINK_FRAME_BUFFERS_H_

#include <cstddef>
#include <cstdint>

namespace quorlin {

// A frame's first byte counts the bytes behind it, so a frame is at most 256.
inline constexpr std::size_t kMaxFrameSize = 256;
// Reply frames are received into this many bytes.
inline constexpr std::size_t kResponseFrameSize = 6000;
// What most commands clear of ResponseFrame before their exchange.
inline constexpr std::size_t kResponseClearSize = 5000;

extern std::uint8_t RequestFrame[kMaxFrameSize];
extern std::uint8_t ResponseFrame[kResponseFrameSize];
extern std::int32_t ResponseLength;
// 1 only during an inventory exchange; stretches the receive time limit.
extern std::int32_t InventoryWaitFlag;
// The reader's scan time in 100-ms units, from the last reader information.
extern std::uint8_t InventoryScanTime;

}  // namespace quorlin

#endif  // QUORLIN_LINK_FRAME_BUFFERS_H_

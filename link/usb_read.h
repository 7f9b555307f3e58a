// Transfers through the reader's USB driver: the waits and results of a
// request, and ReadUsbData, one read of whatever the driver holds.
#ifndef QUORLIN_LINK_USB_READ_H_
#define QUORLIN_LINK_USB_READ_H_

#include <cstdint>

#include "platform/platform.h"

namespace quorlin {

inline constexpr std::uint32_t kUsbWriteWaitMs = 50;
inline constexpr std::uint32_t kUsbReadStepWaitMs = 500;

// Results of a USB send and of each ReadUsbData step.
inline constexpr int kUsbTimedOut = -1;
inline constexpr int kUsbWaitFailed = -2;
inline constexpr int kUsbRefused = -3;
// Every request record of the device is held by a request that never ended.
inline constexpr int kUsbNoRecord = -4;

// Queries the driver's count, then reads that many bytes (at most 20000)
// into buffer. 0 with *count set, or -1 to -4 as a USB request failed.
[[nodiscard]] int ReadUsbData(std::uint8_t* buffer, std::uint32_t* count, int PortIndex);

// The send and ReadUsbData result for a request outcome.
int usb_result(platform::UsbOutcome outcome);

}  // namespace quorlin

#endif  // QUORLIN_LINK_USB_READ_H_

// The reader's USB driver: its control requests and their waits.
#ifndef QUORLIN_LINK_USB_LINK_H_
#define QUORLIN_LINK_USB_LINK_H_

#include <cstdint>

namespace quorlin {

// Device I/O control codes: device type 0x22, buffered, any access,
// function in bits 2 to 13.
inline constexpr std::uint32_t kUsbIoctlWrite = 0x220000;       // frame in, nothing out
inline constexpr std::uint32_t kUsbIoctlRead = 0x220004;        // received bytes out
inline constexpr std::uint32_t kUsbIoctlQueryCount = 0x220008;  // 4-byte count out
inline constexpr std::uint32_t kUsbIoctlOpen = 0x220014;        // 4 zero bytes in

inline constexpr std::uint32_t kUsbWriteWaitMs = 50;
inline constexpr std::uint32_t kUsbReadStepWaitMs = 500;
// Most bytes one read takes from the driver.
inline constexpr std::uint32_t kUsbReadMax = 20000;

// Results of a USB send and of each ReadUsbData step.
inline constexpr int kUsbTimedOut = -1;
inline constexpr int kUsbWaitFailed = -2;
inline constexpr int kUsbRefused = -3;

}  // namespace quorlin

#endif  // QUORLIN_LINK_USB_LINK_H_

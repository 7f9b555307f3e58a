// The contract with the reader's USB driver: its four device I/O control
// requests, which every platform's driver (the real one on Windows, the
// stand-in on POSIX systems, the fake) serves.
#ifndef QUORLIN_PLATFORM_USB_DRIVER_H_
#define QUORLIN_PLATFORM_USB_DRIVER_H_

#include <cstdint>

namespace quorlin::platform {

// Device I/O control codes: device type 0x22, buffered, any access,
// function in bits 2 to 13.
inline constexpr std::uint32_t kUsbIoctlWrite = 0x220000;       // frame in, nothing out
inline constexpr std::uint32_t kUsbIoctlRead = 0x220004;        // received bytes out
inline constexpr std::uint32_t kUsbIoctlQueryCount = 0x220008;  // 4-byte count out
inline constexpr std::uint32_t kUsbIoctlOpen = 0x220014;        // 4 zero bytes in

// Most bytes one read asks of the driver, and so the largest answer.
inline constexpr std::uint32_t kUsbReadMax = 20000;

}  // namespace quorlin::platform

#endif  // QUORLIN_PLATFORM_USB_DRIVER_H_

// ReadUsbData: one read of whatever the USB driver holds.
#ifndef QUORLIN_LINK_USB_READ_H_
#define QUORLIN_LINK_USB_READ_H_

#include <cstdint>

#include "platform/platform.h"

namespace quorlin {

// Queries the driver's count, then reads that many bytes (at most 20000)
// into buffer. 0 with *count set, or -1, -2, -3 as a USB request failed.
[[nodiscard]] int ReadUsbData(std::uint8_t* buffer, std::uint32_t* count, int PortIndex);

// The send and ReadUsbData result for a request outcome.
int usb_result(platform::UsbOutcome outcome);

}  // namespace quorlin

#endif  // QUORLIN_LINK_USB_READ_H_

// ReadUsbData's two steps: query the count, then read that many bytes.
#include "link/usb_read.h"

#include <algorithm>
#include <cstring>

#include "link/module_state.h"

namespace quorlin {

int usb_result(platform::UsbOutcome outcome) {
  switch (outcome) {
    case platform::UsbOutcome::kDone:
      return 0;
    case platform::UsbOutcome::kTimedOut:
      return kUsbTimedOut;
    case platform::UsbOutcome::kWaitFailed:
      return kUsbWaitFailed;
    case platform::UsbOutcome::kRefused:
      return kUsbRefused;
    case platform::UsbOutcome::kNoRecord:
      return kUsbNoRecord;
  }
  return kUsbRefused;
}

int ReadUsbData(std::uint8_t* buffer, std::uint32_t* count, int PortIndex) {
  const platform::Handle device = Module.PortTable.handle[static_cast<std::size_t>(PortIndex)];
  std::uint8_t* const area = exchange_state().usb_read_area;
  std::uint32_t waiting = 0;
  std::uint32_t transferred = 0;
  auto outcome = platform::usb_control(device, platform::kUsbIoctlQueryCount, nullptr, 0, &waiting,
                                       sizeof waiting, &transferred, kUsbReadStepWaitMs);
  if (outcome != platform::UsbOutcome::kDone) return usb_result(outcome);
  // A count that is not the four bytes asked for is no count.
  if (transferred != sizeof waiting) return kUsbRefused;
  const std::uint32_t wanted = std::min(waiting, platform::kUsbReadMax);
  outcome = platform::usb_control(device, platform::kUsbIoctlRead, nullptr, 0, area, wanted,
                                  &transferred, kUsbReadStepWaitMs);
  if (outcome != platform::UsbOutcome::kDone) return usb_result(outcome);
  // A driver may claim more than it was asked for; never copy past that.
  const std::uint32_t got = std::min(transferred, wanted);
  std::memcpy(buffer, area, got);
  *count = got;
  return 0;
}

}  // namespace quorlin

// Every module-wide record of the library, in one struct. Only one call into
// the library may run at a time, so none of it needs a lock. The layers that
// keep state include this; nothing outside the library does, but the tests.
#ifndef QUORLIN_LINK_MODULE_STATE_H_
#define QUORLIN_LINK_MODULE_STATE_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "frame/layout.h"
#include "link/port_table.h"
#include "link/serial_number_guard.h"
#include "platform/usb_driver.h"

namespace quorlin {

// Reply frames are received into this many bytes.
inline constexpr std::size_t kResponseFrameSize = 6000;
// What most commands clear of ResponseFrame before their exchange.
inline constexpr std::size_t kResponseClearSize = 5000;
// The largest single read of any receive routine.
inline constexpr std::size_t kReceiveScratchSize = 30000;

struct ModuleState {
  PortTableType PortTable;

  // Every request is built in RequestFrame and every reply received into
  // ResponseFrame; ResponseLength counts the reply's bytes.
  std::uint8_t RequestFrame[frame::kMaxFrameSize]{};
  std::uint8_t ResponseFrame[kResponseFrameSize]{};
  std::int32_t ResponseLength = 0;
  // 1 only during an inventory exchange; stretches the receive time limit.
  std::int32_t InventoryWaitFlag = 0;
  // The reader's scan time in 100-ms units, from the last reader information.
  std::uint8_t InventoryScanTime = 0;

  // The device path that each USB slot in use holds, so that a reader
  // already open is passed over and the next one gets a slot of its own.
  std::array<std::string, kUsbSlotCount + 1> UsbSlotPath;
  // Where each COM number's device is (empty: the system's own), and the
  // folder of the USB driver's readers (empty: the platform's default).
  std::array<std::string, kLastSerialIndex + 1> ComDevicePath;
  std::string UsbDriverDirectory;

  // What one read of a receive brings, before it is appended.
  std::uint8_t ReceiveScratch[kReceiveScratchSize]{};
  // What one ReadUsbData takes from the driver.
  std::uint8_t UsbReadArea[platform::kUsbReadMax]{};

  // The guard bytes SetSeriaNo sends in front of a new serial number.
  SerialNumberGuard SerialNumberGuardBytes = kDefaultSerialNumberGuard;
};

extern ModuleState Module;

// Puts every record back to its load-time state.
void reset_module_state();

}  // namespace quorlin

#endif  // QUORLIN_LINK_MODULE_STATE_H_

// Opening and closing readers attached over USB, through the reader's USB
// driver.
#include "link/usb_link.h"

#include <string>
#include <vector>

#include "api/quorlin.h"
#include "link/frame_capture.h"
#include "link/locks.h"
#include "link/module_state.h"
#include "link/open_error.h"
#include "link/usb_read.h"

namespace quorlin {
namespace {

// Enumeration looks at no more than this many reader interfaces.
constexpr int kMaxInterfaces = 20;
// UsbIoctlOpen's input: four zero bytes.
constexpr std::uint8_t kOpenInput[4] = {0, 0, 0, 0};

std::int32_t& flag_of_slot(int slot) {
  return Module.PortTable.usb_slot_flag[static_cast<std::size_t>(slot)];
}
platform::Handle& handle_of_slot(int slot) {
  return Module.PortTable.handle[static_cast<std::size_t>(slot + kUsbSlotOffset)];
}
std::string& path_of_slot(int slot) {
  return Module.usb_slot_path[static_cast<std::size_t>(slot)];
}

bool held_by_a_slot(const std::string& path) {
  for (int slot = 1; slot <= kUsbSlotCount; ++slot) {
    if (flag_of_slot(slot) != 0 && path_of_slot(slot) == path) return true;
  }
  return false;
}

int first_free_slot() {
  for (int slot = 1; slot <= kUsbSlotCount; ++slot) {
    if (flag_of_slot(slot) == 0) return slot;
  }
  return 0;
}

}  // namespace

void free_usb_slot(int slot) {
  platform::usb_close(handle_of_slot(slot));
  handle_of_slot(slot) = platform::kInvalidHandle;
  path_of_slot(slot).clear();
  flag_of_slot(slot) = 0;
}

}  // namespace quorlin

// Opens the first present reader that no slot holds yet into the first free
// slot, and marks that slot in use.
int OpenUSB(int* slotOut) {
  using namespace quorlin;
  if (slotOut == nullptr) return ResultParameterError;
  open_started();
  const TableLock table;
  std::vector<std::string> paths;
  // Each failed step leaves its OS error; a listing leaves "no such device"
  // for when no reader is left to take.
  const bool listed =
      platform::usb_list_readers(paths, kMaxInterfaces, Module.usb_driver_directory);
  open_failed_in_system();
  if (!listed) return ResultCommError;
  for (const std::string& path : paths) {
    if (held_by_a_slot(path)) continue;
    const int slot = first_free_slot();
    if (slot == 0) return ResultCommError;
    const platform::Handle device = platform::usb_open(path);
    if (device == platform::kInvalidHandle) {
      open_failed_in_system();
      continue;
    }
    open_started();
    const LinkLock link(slot + kUsbSlotOffset);
    handle_of_slot(slot) = device;
    path_of_slot(slot) = path;
    std::uint32_t transferred = 0;
    // The driver is told of the open; what it answers plays no part.
    (void)platform::usb_control(device, platform::kUsbIoctlOpen, kOpenInput, sizeof kOpenInput,
                                nullptr, 0, &transferred, kUsbReadStepWaitMs);
    flag_of_slot(slot) = 1;
    name_link(slot + kUsbSlotOffset, "usb:" + std::to_string(slot - 1), path);
    *slotOut = slot;
    return ResultOk;
  }
  return ResultCommError;
}

int CloseUSBPort(int PortIndex) {
  using namespace quorlin;
  if (transport_of(PortIndex) != Transport::kUsb) return ResultPortInvalid;
  const TableLock table;
  const LinkLock link(PortIndex);
  const int slot = PortIndex - kUsbSlotOffset;
  if (flag_of_slot(slot) == 0) return ResultCommError;
  free_usb_slot(slot);
  return ResultOk;
}

// Opening and closing readers attached over USB, through the reader's USB
// driver.
#include "link/usb_link.h"

#include <array>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "link/port_table.h"
#include "protocol/reader_probe.h"

namespace quorlin {
namespace {

// Enumeration looks at no more than this many reader interfaces.
constexpr int kMaxInterfaces = 20;
// UsbIoctlOpen's input: four zero bytes.
constexpr std::uint8_t kOpenInput[4] = {0, 0, 0, 0};

// The device path that each slot in use holds, so that a reader already
// open is passed over and the next one gets a slot of its own.
std::array<std::string, kUsbSlotCount + 1>& slot_paths() {
  static std::array<std::string, kUsbSlotCount + 1> paths;
  return paths;
}

std::int32_t& flag_of_slot(int slot) {
  return PortTable.usb_slot_flag[static_cast<std::size_t>(slot)];
}
platform::Handle& handle_of_slot(int slot) {
  return PortTable.handle[static_cast<std::size_t>(slot + kUsbSlotOffset)];
}

bool held_by_a_slot(const std::string& path) {
  for (int slot = 1; slot <= kUsbSlotCount; ++slot) {
    if (flag_of_slot(slot) != 0 && slot_paths()[static_cast<std::size_t>(slot)] == path)
      return true;
  }
  return false;
}

int first_free_slot() {
  for (int slot = 1; slot <= kUsbSlotCount; ++slot) {
    if (flag_of_slot(slot) == 0) return slot;
  }
  return 0;
}

void free_slot(int slot) {
  platform::usb_close(handle_of_slot(slot));
  handle_of_slot(slot) = platform::kInvalidHandle;
  slot_paths()[static_cast<std::size_t>(slot)].clear();
  flag_of_slot(slot) = 0;
}

}  // namespace
}  // namespace quorlin

// Opens the first present reader that no slot holds yet into the first free
// slot, and marks that slot in use.
int OpenUSB(int* slotOut) {
  using namespace quorlin;
  std::vector<std::string> paths;
  if (!platform::usb_list_readers(paths, kMaxInterfaces)) return ResultCommError;
  for (const std::string& path : paths) {
    if (held_by_a_slot(path)) continue;
    const int slot = first_free_slot();
    if (slot == 0) return ResultCommError;
    const platform::Handle device = platform::usb_open(path);
    if (device == platform::kInvalidHandle) continue;
    handle_of_slot(slot) = device;
    slot_paths()[static_cast<std::size_t>(slot)] = path;
    std::uint32_t transferred = 0;
    (void)platform::usb_control(device, kUsbIoctlOpen, kOpenInput, sizeof kOpenInput, nullptr, 0,
                                &transferred, kUsbReadStepWaitMs);
    flag_of_slot(slot) = 1;
    *slotOut = slot;
    return ResultOk;
  }
  return ResultCommError;
}

int OpenUSBPort(unsigned char* ReaderAddress, int* portIndexOut) {
  using namespace quorlin;
  int slot = 0;
  if (OpenUSB(&slot) != ResultOk) return ResultCommError;
  const int index = slot + kUsbSlotOffset;
  if (!ReaderProbe(ReaderAddress, index, kUsbProbeAttempts, portIndexOut)) {
    free_slot(slot);
    *portIndexOut = -1;
    return ResultCommError;
  }
  return ResultOk;
}

int CloseUSBPort(int PortIndex) {
  using namespace quorlin;
  if (transport_of(PortIndex) != Transport::kUsb) return ResultPortInvalid;
  const int slot = PortIndex - kUsbSlotOffset;
  if (flag_of_slot(slot) == 0) return ResultCommError;
  free_slot(slot);
  return ResultOk;
}

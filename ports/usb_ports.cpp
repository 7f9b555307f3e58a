// Opening readers attached over USB: open a slot, then probe.
#include "api/quorlin.h"
#include "link/locks.h"
#include "link/open_error.h"
#include "link/port_table.h"
#include "link/usb_link.h"
#include "protocol/reader_probe.h"

int OpenUSBPort(unsigned char* ReaderAddress, int* portIndexOut) {
  using namespace quorlin;
  if (ReaderAddress == nullptr || portIndexOut == nullptr) return ResultParameterError;
  // Taken before the link lock, as in the serial opens, and held until the probe is done.
  const TableLock table;
  int slot = 0;
  if (OpenUSB(&slot) != ResultOk) return ResultCommError;
  // USB links share one index range with the other links: the offset turns the slot into a link
  // index, which the lock and the probe use, while free_usb_slot takes the bare slot.
  const int index = slot + kUsbSlotOffset;
  const LinkLock link(index);
  if (!ReaderProbe(ReaderAddress, index, kUsbProbeAttempts, portIndexOut)) {
    open_found_no_answer();
    free_usb_slot(slot);
    *portIndexOut = -1;
    return ResultCommError;
  }
  return ResultOk;
}

// Opening readers attached over USB: open a slot, then probe.
#include "api/quorlin.h"
#include "link/locks.h"
#include "link/port_table.h"
#include "link/usb_link.h"
#include "protocol/reader_probe.h"

int OpenUSBPort(unsigned char* ReaderAddress, int* portIndexOut) {
  using namespace quorlin;
  if (ReaderAddress == nullptr || portIndexOut == nullptr) return ResultParameterError;
  const TableLock table;
  int slot = 0;
  if (OpenUSB(&slot) != ResultOk) return ResultCommError;
  const int index = slot + kUsbSlotOffset;
  const LinkLock link(index);
  if (!ReaderProbe(ReaderAddress, index, kUsbProbeAttempts, portIndexOut)) {
    free_usb_slot(slot);
    *portIndexOut = -1;
    return ResultCommError;
  }
  return ResultOk;
}

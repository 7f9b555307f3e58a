// USB readers: the reader driver's interface is not reached yet, so no
// reader interface is ever found.
#include "platform/platform.h"

namespace quorlin::platform {

bool usb_list_readers(std::vector<std::string>& paths, int) {
  paths.clear();
  return false;
}

Handle usb_open(const std::string&) {
  return kInvalidHandle;
}

UsbOutcome usb_control(Handle, std::uint32_t, const void*, std::uint32_t, void*, std::uint32_t,
                       std::uint32_t* transferred, std::uint32_t) {
  *transferred = 0;
  return UsbOutcome::kRefused;
}

void usb_flush(Handle) {}
void usb_close(Handle) {}

}  // namespace quorlin::platform

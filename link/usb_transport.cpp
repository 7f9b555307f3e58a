// The USB transport, through the reader's USB driver: a send flushes the
// device and is one write request; one read asks the driver how many bytes
// it holds and takes them; there is no active-mode data to read.
#include "api/quorlin.h"
#include "link/transport.h"
#include "link/usb_read.h"
#include "platform/platform.h"

namespace quorlin {
namespace {

platform::Handle device_of(int index) {
  return Module.PortTable.handle[static_cast<std::size_t>(index)];
}

int send(ExchangeState&, const std::uint8_t* frame, std::uint32_t length, int index) {
  const platform::Handle device = device_of(index);
  if (device == platform::kInvalidHandle) return ResultCommError;
  platform::usb_flush(device);
  std::uint32_t transferred = 0;
  return usb_result(platform::usb_control(device, platform::kUsbIoctlWrite, frame, length, nullptr,
                                          0, &transferred, kUsbWriteWaitMs));
}

Pass read_once(const ReceivePolicy&, int index, std::uint8_t* scratch) {
  Pass pass;
  const int result = ReadUsbData(scratch, &pass.got, index);
  if (result == 0) return pass;
  // A driver that took its time has already waited; one that refused has not.
  return {0, result == kUsbRefused || result == kUsbNoRecord};
}

bool can_receive(int index) {
  return device_of(index) != platform::kInvalidHandle;
}

}  // namespace

extern const LinkOps kUsbLink;
const LinkOps kUsbLink{
    .send = send,
    .read_once = read_once,
    .can_receive = can_receive,
    .read_active = nullptr,
    .send_forgets_reply = false,
    .read_never_waits = true,
};

}  // namespace quorlin

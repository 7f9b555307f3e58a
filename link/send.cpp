// SendDataToPort: one frame onto the link that a PortIndex names.
#include <cstring>

#include "api/quorlin.h"
#include "link/frame_trace.h"
#include "link/module_state.h"
#include "link/usb_read.h"
#include "platform/platform.h"

namespace quorlin {
namespace {

constexpr std::uint32_t kTcpWritableWaitMs = 1000;
constexpr int kTcpSendAttempts = 3;

// Bytes still waiting from an earlier reply are thrown away first.
int send_serial(const std::uint8_t* frame, std::uint32_t length, platform::Handle port) {
  if (port == platform::kInvalidHandle) return ResultPortInvalid;
  platform::serial_purge(port, platform::kPurgeAll);
  std::uint32_t written = 0;
  const bool ok = platform::serial_write(port, frame, length, &written);
  return ok && written == length ? ResultOk : ResultCommError;
}

// The receive queue is not purged; the previous reply is forgotten instead.
int send_tcp(const std::uint8_t* frame, std::uint32_t length, platform::Socket socket) {
  Module.ResponseLength = 0;
  std::memset(Module.ResponseFrame, 0, sizeof Module.ResponseFrame);
  if (platform::tcp_wait_writable(socket, kTcpWritableWaitMs) != platform::Wait::kReady) {
    return ResultCommError;
  }
  for (int attempt = 0; attempt < kTcpSendAttempts; ++attempt) {
    if (platform::tcp_send(socket, frame, length) > 0) return ResultOk;
  }
  return ResultCommError;
}

int send_usb(const std::uint8_t* frame, std::uint32_t length, platform::Handle device) {
  if (device == platform::kInvalidHandle) return ResultCommError;
  platform::usb_flush(device);
  std::uint32_t transferred = 0;
  return usb_result(platform::usb_control(device, platform::kUsbIoctlWrite, frame, length, nullptr,
                                          0, &transferred, kUsbWriteWaitMs));
}

}  // namespace
}  // namespace quorlin

int SendDataToPort(unsigned char* frame, unsigned int length, int PortIndex) {
  using quorlin::Transport;
  const quorlin::PortTableType& table = quorlin::Module.PortTable;
  const auto index = static_cast<std::size_t>(PortIndex);
  const Transport transport = quorlin::transport_of(PortIndex);
  if (transport != Transport::kNone) {
    quorlin::trace_frame(PortIndex, TraceSent, frame, length);
  }
  switch (transport) {
    case Transport::kSerial:
      return quorlin::send_serial(frame, length, table.handle[index]);
    case Transport::kTcp:
      return quorlin::send_tcp(frame, length, table.socket[index]);
    case Transport::kUsb:
      return quorlin::send_usb(frame, length, table.handle[index]);
    case Transport::kNone:
      break;
  }
  return ResultPortInvalid;
}

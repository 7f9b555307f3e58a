// SendDataToPort: one frame onto the link that a PortIndex names.
#include <cstring>

#include "api/quorlin.h"
#include "link/send.h"

#include "link/frame_trace.h"
#include "link/locks.h"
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
int send_tcp(ExchangeState& state, const std::uint8_t* frame, std::uint32_t length,
             platform::Socket socket) {
  state.ResponseLength = 0;
  clear_response_frame(state, kResponseFrameSize);
  // A link never opened has nothing to wait for.
  if (socket == platform::kInvalidSocket) return ResultCommError;
  // A send that goes through shows the socket writable without a wait for
  // it; only one that does not waits, up to 1 s, before the others.
  if (platform::tcp_send(socket, frame, length) > 0) return ResultOk;
  if (platform::tcp_wait_writable(socket, kTcpWritableWaitMs) != platform::Wait::kReady) {
    return ResultCommError;
  }
  for (int attempt = 1; attempt < kTcpSendAttempts; ++attempt) {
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

int send_frame(ExchangeState& state, const std::uint8_t* frame, std::uint32_t length,
               int port_index) {
  const LinkLock lock(state, port_index);
  const PortTableType& table = Module.PortTable;
  const auto index = static_cast<std::size_t>(port_index);
  const Transport transport = transport_of(port_index);
  if (transport != Transport::kNone) trace_frame(port_index, TraceSent, frame, length);
  switch (transport) {
    case Transport::kSerial:
      return send_serial(frame, length, table.handle[index]);
    case Transport::kTcp:
      return send_tcp(state, frame, length, table.socket[index]);
    case Transport::kUsb:
      return send_usb(frame, length, table.handle[index]);
    case Transport::kNone:
      break;
  }
  return ResultPortInvalid;
}

}  // namespace quorlin

int SendDataToPort(unsigned char* frame, unsigned int length, int PortIndex) {
  if (frame == nullptr && length != 0) return ResultParameterError;
  return quorlin::send_frame(quorlin::exchange_state(), frame, length, PortIndex);
}

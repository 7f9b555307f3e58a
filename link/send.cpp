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
// The OS may take a frame in pieces: the rest follows within the same
// 1-s rule, and a frame that does not all go is a failed send.
int send_tcp(ExchangeState& state, const std::uint8_t* frame, std::uint32_t length,
             platform::Socket socket) {
  state.ResponseLength = 0;
  clear_response_frame(state, kResponseFrameSize);
  // A link never opened has nothing to wait for.
  if (socket == platform::kInvalidSocket) return ResultCommError;
  // A send that goes through shows the socket writable without a wait for
  // it; only one that does not waits, up to 1 s in all, before the next.
  const std::uint32_t start = platform::tick_ms();
  std::uint32_t sent = 0;
  int failures = 0;
  while (sent < length) {
    const int n = platform::tcp_send(socket, frame + sent, length - sent);
    if (n > 0) {
      sent += static_cast<std::uint32_t>(n);
      failures = 0;
      continue;
    }
    if (++failures == kTcpSendAttempts) return ResultCommError;
    const std::uint32_t spent = platform::tick_ms() - start;
    if (spent >= kTcpWritableWaitMs ||
        platform::tcp_wait_writable(socket, kTcpWritableWaitMs - spent) != platform::Wait::kReady) {
      return ResultCommError;
    }
  }
  return ResultOk;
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
  return quorlin::send_frame(quorlin::exchange_state(), frame, length, PortIndex);
}

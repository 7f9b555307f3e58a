// ReadActiveModeData: what a reader in an autonomous mode has sent by
// itself, read once from the link, handed over raw. Nothing is sent.
#include <algorithm>

#include "api/quorlin.h"
#include "link/locks.h"
#include "link/module_state.h"
#include "platform/platform.h"
#include "protocol/outputs.h"

namespace quorlin::config {
namespace {

// The most one call hands over, and so the caller's buffer size per link.
constexpr std::uint32_t kSerialActiveMax = 1000;
constexpr std::uint32_t kTcpActiveMax = 8000;
constexpr std::uint32_t kTcpActiveWaitMs = 1000;

// What is waiting, at most 1000 bytes. Nothing is purged: what this call
// leaves stays queued for the next. The count is always written.
int read_serial(std::uint8_t* data, std::int32_t* count, int com) {
  const platform::Handle port = Module.PortTable.handle[static_cast<std::size_t>(com)];
  if (port == platform::kInvalidHandle) return ResultPortInvalid;
  std::uint32_t waiting = 0;
  std::uint32_t got = 0;
  if (platform::serial_bytes_waiting(port, &waiting) && waiting != 0 &&
      !platform::serial_read(port, exchange_state().receive_scratch,
                             std::min(waiting, kSerialActiveMax), &got)) {
    got = 0;
  }
  write_outputs(exchange_state().receive_scratch, got, {bytes_to(data, 0, kSerialActiveMax)});
  *count = static_cast<std::int32_t>(got);
  return got != 0 ? ResultOk : ResultNoData;
}

// One receive within 1 s, at most 8000 bytes; the count only when bytes came.
int read_tcp(std::uint8_t* data, std::int32_t* count, int port) {
  const platform::Socket socket = Module.PortTable.socket[static_cast<std::size_t>(port)];
  if (platform::tcp_wait_readable(socket, kTcpActiveWaitMs) != platform::Wait::kReady) {
    return ResultCommError;
  }
  const int got = platform::tcp_recv(socket, exchange_state().receive_scratch, kTcpActiveMax);
  if (got <= 0) return ResultNoData;
  write_outputs(exchange_state().receive_scratch, static_cast<std::size_t>(got),
                {bytes_to(data, 0, kTcpActiveMax)});
  *count = got;
  return ResultOk;
}

static_assert(kTcpActiveMax <= kReceiveScratchSize);

}  // namespace
}  // namespace quorlin::config

// Serial links and every TCP index; USB and anything else have nothing.
int ReadActiveModeData(unsigned char* data, int* count, int PortIndex) {
  using namespace quorlin;
  if (data == nullptr || count == nullptr) return ResultParameterError;
  const LinkLock lock(PortIndex);
  switch (transport_of(PortIndex)) {
    case Transport::kSerial:
      return config::read_serial(data, count, PortIndex);
    case Transport::kTcp:
      return config::read_tcp(data, count, PortIndex);
    case Transport::kUsb:
    case Transport::kNone:
      break;
  }
  return ResultNoData;
}

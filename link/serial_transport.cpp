// The serial transport: a send purges both directions and writes the frame
// in one write; one read takes what the port's time-outs give; active-mode
// data is what the input queue holds.
#include <algorithm>

#include "api/quorlin.h"
#include "link/serial_settings.h"
#include "link/transport.h"
#include "platform/platform.h"

namespace quorlin {
namespace {

// The most one ReadActiveModeData hands over, and so the caller's buffer.
constexpr std::uint32_t kSerialActiveMax = 1000;

platform::Handle port_of(int com) {
  return Module.PortTable.handle[static_cast<std::size_t>(com)];
}

// Bytes still waiting from an earlier reply are thrown away first.
int send(ExchangeState&, const std::uint8_t* frame, std::uint32_t length, int com) {
  const platform::Handle port = port_of(com);
  if (port == platform::kInvalidHandle) return ResultPortInvalid;
  platform::serial_purge(port, platform::kPurgeAll);
  std::uint32_t written = 0;
  const bool ok = platform::serial_write(port, frame, length, &written);
  return ok && written == length ? ResultOk : ResultCommError;
}

Pass read_once(const ReceivePolicy& policy, int com, std::uint8_t* scratch) {
  Pass pass;
  if (!platform::serial_read(port_of(com), scratch, scratch_read_size(policy.serial_read_size),
                             &pass.got)) {
    return {0, true};
  }
  return pass;
}

bool can_receive(int com) {
  return port_of(com) != platform::kInvalidHandle;
}

// What is waiting, at most 1000 bytes. Nothing is purged: what this call
// leaves stays queued for the next. The count is always written.
ActiveRead read_active(std::uint8_t* scratch, int com) {
  const platform::Handle port = port_of(com);
  if (port == platform::kInvalidHandle) return {ResultPortInvalid};
  std::uint32_t waiting = 0;
  std::uint32_t got = 0;
  if (platform::serial_bytes_waiting(port, &waiting) && waiting != 0 &&
      !platform::serial_read(port, scratch, std::min(waiting, kSerialActiveMax), &got)) {
    got = 0;
  }
  return {got != 0 ? ResultOk : ResultNoData, got, kSerialActiveMax, true};
}

static_assert(kSerialActiveMax <= kReceiveScratchSize);

}  // namespace

extern const LinkOps kSerialLink;
const LinkOps kSerialLink{
    .send = send,
    .read_once = read_once,
    .can_receive = can_receive,
    .read_active = read_active,
    .send_forgets_reply = false,
    .read_never_waits = false,
};

bool serial_follow_rate(int com, std::uint32_t rate) {
  const platform::Handle port = port_of(com);
  if (!configure_serial_port(port, rate, kBaudChangeTimeouts)) return false;
  platform::serial_setup(port, kDriverQueueSize, kDriverQueueSize);
  platform::serial_purge(port, platform::kPurgeTxClear | platform::kPurgeRxClear);
  return true;
}

}  // namespace quorlin

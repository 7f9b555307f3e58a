// The TCP transport: a send forgets the previous reply instead of purging
// the socket, and goes whole within 1 s; one read waits up to 1 s for the
// socket to become readable; active-mode data is one receive within 1 s.
#include "api/quorlin.h"
#include "link/transport.h"
#include "platform/platform.h"

namespace quorlin {
namespace {

constexpr std::uint32_t kTcpWritableWaitMs = 1000;
constexpr int kTcpSendAttempts = 3;
// One wait for a socket to become readable.
constexpr std::uint32_t kTcpReadableWaitMs = 1000;
// The most one ReadActiveModeData hands over, and so the caller's buffer.
constexpr std::uint32_t kTcpActiveMax = 8000;
constexpr std::uint32_t kTcpActiveWaitMs = 1000;

platform::Socket socket_of(int index) {
  return Module.PortTable.socket[static_cast<std::size_t>(index)];
}

// A new request clears the old reply: the receive queue is not purged, the
// previous reply is forgotten instead. The OS may take a frame in pieces:
// the rest follows within the same 1-s rule, and a frame that does not all
// go is a failed send.
int send(ExchangeState& state, const std::uint8_t* frame, std::uint32_t length, int index) {
  state.ResponseLength = 0;
  clear_response_frame(state, kResponseFrameSize);
  const platform::Socket socket = socket_of(index);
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

Pass read_once(const ReceivePolicy& policy, int index, std::uint8_t* scratch) {
  const platform::Socket socket = socket_of(index);
  if (socket == platform::kInvalidSocket) return {0, true};
  const platform::Wait wait = platform::tcp_wait_readable(socket, kTcpReadableWaitMs);
  if (wait == platform::Wait::kTimedOut) return {};
  if (wait == platform::Wait::kFailed) return {0, true};
  const int n = platform::tcp_recv(socket, scratch, scratch_read_size(policy.tcp_read_size));
  if (n <= 0) return {0, true};
  return {static_cast<std::uint32_t>(n), false};
}

// A link never opened still receives: its reads fail until the time rule ends it.
bool can_receive(int) {
  return true;
}

// One receive within 1 s, at most 8000 bytes; the count only when bytes came.
ActiveRead read_active(std::uint8_t* scratch, int index) {
  const platform::Socket socket = socket_of(index);
  if (platform::tcp_wait_readable(socket, kTcpActiveWaitMs) != platform::Wait::kReady) {
    return {ResultCommError};
  }
  const int got = platform::tcp_recv(socket, scratch, kTcpActiveMax);
  if (got <= 0) return {ResultNoData};
  return {ResultOk, static_cast<std::uint32_t>(got), kTcpActiveMax, false};
}

static_assert(kTcpActiveMax <= kReceiveScratchSize);

}  // namespace

extern const LinkOps kTcpLink;
const LinkOps kTcpLink{
    .send = send,
    .read_once = read_once,
    .can_receive = can_receive,
    .read_active = read_active,
    .send_forgets_reply = true,
    .read_never_waits = false,
};

}  // namespace quorlin

/*
 * Pushes a whole buffer out through one descriptor, polling for room whenever a write would block
 * and giving up on an error, a hang-up or a long stall.
 */
#include "tools/sim/stream_write.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace quorlin::sim {
namespace {

constexpr int kPollMs = 100;

// send() with MSG_NOSIGNAL on a socket; write() on a pty, which has no
// SIGPIPE to raise.
ssize_t put(int fd, const std::uint8_t* data, std::size_t size) {
  const ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
  if (n >= 0 || errno != ENOTSOCK) return n;
  return write(fd, data, size);
}

}  // namespace

bool write_fully(int fd, const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  int waited_ms = 0;
  while (at < size) {
    const ssize_t n = put(fd, data + at, size - at);
    if (n > 0) {
      at += static_cast<std::size_t>(n);
      waited_ms = 0;
      continue;
    }
    if (n == 0 || (errno != EAGAIN && errno != EINTR)) return false;
    if (waited_ms >= kStalledWriteMs) return false;
    pollfd entry{fd, POLLOUT, 0};
    // Only polls that time out count: twenty of them with no byte accepted in between reach 2000
    // ms, and the next blocked write gives up.
    if (poll(&entry, 1, kPollMs) == 0) waited_ms += kPollMs;
    if ((entry.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0) return false;
  }
  return true;
}

}  // namespace quorlin::sim

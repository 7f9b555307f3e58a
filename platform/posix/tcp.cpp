// TCP over BSD sockets: non-blocking connect, poll() for the waits, and
// MSG_NOSIGNAL so that a dead peer never raises SIGPIPE in the application.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"
#include "platform/posix/open_error.h"

namespace quorlin::platform {
namespace {

void set_blocking(int fd, bool blocking) {
  const int flags = fcntl(fd, F_GETFL, 0);
  if (flags < 0) return;
  fcntl(fd, F_SETFL, blocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK);
}

// poll() passes over a negative descriptor, so a wait on a socket that is
// not open simply runs out, as a wait for a reply that never comes.
Wait wait_for(Socket socket, short events, std::uint32_t timeout_ms) {
  pollfd entry{static_cast<int>(socket), events, 0};
  const int ready = poll(&entry, 1, static_cast<int>(timeout_ms));
  if (ready < 0) return Wait::kFailed;
  return ready == 0 ? Wait::kTimedOut : Wait::kReady;
}

}  // namespace

// There is no socket library to start on POSIX systems.
void net_startup() {}
void net_cleanup() {}

Socket tcp_socket() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) note_open_error(errno);
  return fd < 0 ? kInvalidSocket : fd;
}

bool tcp_connect_start(Socket socket, const char* ip, std::uint16_t port) {
  const int fd = static_cast<int>(socket);
  int pending = 0;
  socklen_t size = sizeof pending;
  if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &size) != 0) {
    note_open_error(fd < 0 ? EBADF : errno);
    return false;
  }
  set_blocking(fd, false);
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  destination.sin_port = htons(port);
  destination.sin_addr.s_addr = inet_addr(ip);
  // A string that is not a dotted-decimal address names no host; nothing is
  // sent, and the wait for the connection fails.
  if (destination.sin_addr.s_addr == INADDR_NONE) {
    note_open_error(EINVAL);
    return true;
  }
  if (connect(fd, reinterpret_cast<const sockaddr*>(&destination), sizeof destination) != 0 &&
      errno != EINPROGRESS) {
    note_open_error(errno);
  }
  return true;
}

// Writable alone does not mean connected here: a refused connection is
// writable at once. It counts only with no pending error and a peer.
// A connect that failed at once (an address that names no host) has left
// its error already.
bool tcp_wait_connected(Socket socket, std::uint32_t timeout_ms) {
  const Wait wait = wait_for(socket, POLLOUT, timeout_ms);
  if (wait != Wait::kReady) {
    note_open_error(wait == Wait::kTimedOut ? ETIMEDOUT : errno);
    return false;
  }
  const int fd = static_cast<int>(socket);
  int pending = 0;
  socklen_t size = sizeof pending;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &pending, &size) != 0) {
    note_open_error(errno);
    return false;
  }
  if (pending != 0) {
    note_open_error(pending);
    return false;
  }
  sockaddr_in peer{};
  socklen_t peer_size = sizeof peer;
  return getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peer_size) == 0;
}

Wait tcp_wait_writable(Socket socket, std::uint32_t timeout_ms) {
  return wait_for(socket, POLLOUT, timeout_ms);
}

Wait tcp_wait_readable(Socket socket, std::uint32_t timeout_ms) {
  return wait_for(socket, POLLIN, timeout_ms);
}

int tcp_send(Socket socket, const std::uint8_t* data, std::uint32_t length) {
  const ssize_t n = send(static_cast<int>(socket), data, length, MSG_NOSIGNAL);
  return n > 0 ? static_cast<int>(n) : -1;
}

int tcp_recv(Socket socket, std::uint8_t* data, std::uint32_t max) {
  const ssize_t n = recv(static_cast<int>(socket), data, max, 0);
  return n >= 0 ? static_cast<int>(n) : -1;
}

void tcp_close(Socket socket) {
  const int fd = static_cast<int>(socket);
  if (fd < 0) return;
  set_blocking(fd, true);
  shutdown(fd, SHUT_WR);
  close(fd);
}

}  // namespace quorlin::platform

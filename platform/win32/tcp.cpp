// TCP through Windows Sockets 2.
#include <winsock2.h>

#include "platform/platform.h"
#include "platform/win32/open_error.h"

namespace quorlin::platform {
namespace {

// Version word 0x0002: Windows Sockets 2.0.
constexpr WORD kSocketsVersion = 0x0002;

SOCKET as_socket(Socket socket) {
  return static_cast<SOCKET>(socket);
}

// The rest below a second is converted to microseconds: 2500 ms becomes 2 s and 500000 us.
timeval to_timeval(std::uint32_t ms) {
  return {static_cast<long>(ms / 1000), static_cast<long>(ms % 1000) * 1000};
}

// Waits on one socket in one direction, with write choosing which set select gets. A timeout of 0
// only polls. A socket also counts as readable once the peer has closed, and tcp_recv then returns
// 0.
Wait wait_for(Socket socket, bool write, std::uint32_t timeout_ms) {
  fd_set set;
  FD_ZERO(&set);
  FD_SET(as_socket(socket), &set);
  timeval timeout = to_timeval(timeout_ms);
  // Windows ignores select's first argument, so 0 will do.
  const int ready = select(0, write ? nullptr : &set, write ? &set : nullptr, nullptr, &timeout);
  if (ready == SOCKET_ERROR) return Wait::kFailed;
  return ready == 0 ? Wait::kTimedOut : Wait::kReady;
}

void set_blocking(Socket socket, bool blocking) {
  // FIONBIO takes the opposite sense: 1 turns non-blocking mode on, 0 restores blocking calls.
  u_long non_blocking = blocking ? 0 : 1;
  // FIONBIO is built as an unsigned value; ioctlsocket takes it signed.
  ioctlsocket(as_socket(socket), static_cast<long>(FIONBIO), &non_blocking);
}

}  // namespace

// Has to come before the other socket calls. Windows counts successful startups, and each one
// needs its own net_cleanup.
void net_startup() {
  WSADATA data;
  WSAStartup(kSocketsVersion, &data);
}

void net_cleanup() {
  WSACleanup();
}

Socket tcp_socket() {
  const SOCKET socket = ::socket(AF_INET, SOCK_STREAM, 0);
  if (socket == INVALID_SOCKET) note_open_error(static_cast<unsigned long>(WSAGetLastError()));
  return socket == INVALID_SOCKET ? kInvalidSocket : static_cast<Socket>(socket);
}

// Starts the connection without waiting for it. True does not mean connected: tcp_wait_connected
// finds that out.
bool tcp_connect_start(Socket socket, const char* ip, std::uint16_t port) {
  sockaddr_in destination{};
  destination.sin_family = AF_INET;
  // The port goes out high byte first, so 6000 (0x1770) is stored as 17 70. inet_addr already
  // returns the address in network order.
  destination.sin_port = htons(port);
  destination.sin_addr.s_addr = inet_addr(ip);
  // This must precede connect, which would otherwise block for the system's own timeout instead of
  // the caller's.
  set_blocking(socket, false);
  // A string that is not a dotted-decimal address names no host.
  if (destination.sin_addr.s_addr == INADDR_NONE) note_open_error(WSAEINVAL);
  if (connect(as_socket(socket), reinterpret_cast<const sockaddr*>(&destination),
              sizeof destination) == 0) {
    return true;
  }
  const int error = WSAGetLastError();
  // WSAEWOULDBLOCK is the usual answer of a non-blocking connect that is under way, so it is not
  // noted as an error.
  if (error != WSAEWOULDBLOCK) note_open_error(static_cast<unsigned long>(error));
  // Only whether the pending error can be read matters here.
  int pending = 0;
  int size = sizeof pending;
  return getsockopt(as_socket(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending),
                    &size) == 0;
}

// A connection that is made becomes writable; one that fails, refused for
// one, is reported among the exceptions instead, at once.
bool tcp_wait_connected(Socket socket, std::uint32_t timeout_ms) {
  fd_set writable;
  fd_set failed;
  FD_ZERO(&writable);
  FD_ZERO(&failed);
  FD_SET(as_socket(socket), &writable);
  FD_SET(as_socket(socket), &failed);
  timeval timeout = to_timeval(timeout_ms);
  // select rewrites both sets to hold only the sockets that are ready, which is what the FD_ISSET
  // tests below rely on.
  const int ready = select(0, nullptr, &writable, &failed, &timeout);
  if (ready == SOCKET_ERROR) {
    note_open_error(static_cast<unsigned long>(WSAGetLastError()));
    return false;
  }
  if (ready == 0) {
    // Running out of time is not an error to select and sets no code, so one is supplied here.
    note_open_error(WSAETIMEDOUT);
    return false;
  }
  if (FD_ISSET(as_socket(socket), &failed) != 0) {
    int pending = 0;
    int size = sizeof pending;
    // select itself succeeded, so WSAGetLastError would not tell why the connection failed. The
    // reason is kept on the socket as SO_ERROR; if that reads 0, the refused code stands in for
    // it.
    getsockopt(as_socket(socket), SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&pending), &size);
    note_open_error(static_cast<unsigned long>(pending != 0 ? pending : WSAECONNREFUSED));
    return false;
  }
  return FD_ISSET(as_socket(socket), &writable) != 0;
}

Wait tcp_wait_writable(Socket socket, std::uint32_t timeout_ms) {
  return wait_for(socket, true, timeout_ms);
}

Wait tcp_wait_readable(Socket socket, std::uint32_t timeout_ms) {
  return wait_for(socket, false, timeout_ms);
}

// The socket is still non-blocking after tcp_connect_start, so fewer bytes than length may be
// taken. The result is the count taken, or SOCKET_ERROR (-1).
int tcp_send(Socket socket, const std::uint8_t* data, std::uint32_t length) {
  return send(as_socket(socket), reinterpret_cast<const char*>(data), static_cast<int>(length), 0);
}

// Returns the bytes received, 0 once the peer has closed its side, or SOCKET_ERROR (-1), also when
// nothing is waiting on a non-blocking socket.
int tcp_recv(Socket socket, std::uint8_t* data, std::uint32_t max) {
  return recv(as_socket(socket), reinterpret_cast<char*>(data), static_cast<int>(max), 0);
}

void tcp_close(Socket socket) {
  set_blocking(socket, true);
  // Tells the peer that no more data will follow. It has to come before closesocket, after which
  // the descriptor is no longer valid.
  shutdown(as_socket(socket), SD_SEND);
  closesocket(as_socket(socket));
}

}  // namespace quorlin::platform

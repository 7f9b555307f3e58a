// Fake TCP endpoints and sockets on the virtual clock.
#include <arpa/inet.h>

#include <algorithm>
#include <cerrno>

#include "platform/fake/fake_world.h"

namespace quorlin::fake {

// Plays the remote side of TCP connections, so that the platform's socket calls run against
// scripted endpoints without a network. A socket starts as an entry in the world's socket map,
// gets its target in tcp_connect_start, and is tied to an endpoint when tcp_wait_connected
// succeeds; sends and receives then go through that endpoint's link. Waits move the virtual clock
// instead of sleeping. Looking up an endpoint here creates it, and an address never looked up
// refuses connections.
TcpEndpoint& tcp_endpoint(const std::string& ip, std::uint16_t port) {
  auto& slot = world().tcp[{ip, port}];
  if (!slot) slot = std::make_unique<TcpEndpoint>();
  return *slot;
}

void set_socket_creation_fails(bool fails) {
  world().socket_creation_fails = fails;
}
int socket_library_references() {
  return world().socket_library_refs;
}

namespace {

SocketState* socket_of(platform::Socket socket) {
  auto it = world().sockets.find(socket);
  return it == world().sockets.end() ? nullptr : &it->second;
}

// Null both for an unknown socket and for one not yet connected, so callers treat the two alike.
TcpEndpoint* connected_endpoint(platform::Socket socket) {
  SocketState* state = socket_of(socket);
  return state == nullptr ? nullptr : state->endpoint;
}

platform::Wait wait_for(std::uint32_t timeout_ms) {
  advance(timeout_ms);
  return platform::Wait::kTimedOut;
}

}  // namespace
}  // namespace quorlin::fake

namespace quorlin::platform {

using fake::world;

void net_startup() {
  ++world().socket_library_refs;
}
void net_cleanup() {
  --world().socket_library_refs;
}

Socket tcp_socket() {
  if (world().socket_creation_fails) {
    world().open_error = EMFILE;
    return kInvalidSocket;
  }
  // Numbers are not reused before the world is reset, so a closed socket's number finds no state.
  const Socket socket = world().next_socket++;
  world().sockets[socket] = {};
  return socket;
}

bool tcp_connect_start(Socket socket, const char* ip, std::uint16_t port) {
  fake::SocketState* state = fake::socket_of(socket);
  if (state == nullptr) {
    world().open_error = EBADF;
    return false;
  }
  // As on a real system: only a dotted-decimal address names a host.
  in_addr address{};
  // A malformed address still returns true; tcp_wait_connected parses it again and fails there,
  // leaving this EINVAL in place.
  if (inet_pton(AF_INET, ip, &address) != 1) world().open_error = EINVAL;
  state->ip = ip;
  state->port = port;
  state->connecting = true;
  return true;
}

bool tcp_wait_connected(Socket socket, std::uint32_t timeout_ms) {
  fake::SocketState* state = fake::socket_of(socket);
  if (state == nullptr || !state->connecting) return false;
  in_addr address{};
  if (inet_pton(AF_INET, state->ip.c_str(), &address) != 1) return false;
  auto it = world().tcp.find({state->ip, state->port});
  if (it == world().tcp.end() || it->second->listener == fake::Listener::kRefuses) {
    world().open_error = ECONNREFUSED;
    return false;
  }
  fake::TcpEndpoint& endpoint = *it->second;
  if (endpoint.listener == fake::Listener::kNeverCompletes) {
    fake::wait_for(timeout_ms);
    world().open_error = ETIMEDOUT;
    return false;
  }
  // Drops arrivals and any hang-up scheduled before the connection, so replies must be delivered
  // after this point. The record of written bytes stays.
  endpoint.link.reset();
  ++endpoint.connections;
  state->endpoint = &endpoint;
  return true;
}

Wait tcp_wait_writable(Socket socket, std::uint32_t timeout_ms) {
  fake::TcpEndpoint* endpoint = fake::connected_endpoint(socket);
  if (endpoint == nullptr) return Wait::kFailed;
  if (!endpoint->writable || endpoint->link.written().size() >= endpoint->room) {
    return fake::wait_for(timeout_ms);
  }
  return Wait::kReady;
}

Wait tcp_wait_readable(Socket socket, std::uint32_t timeout_ms) {
  fake::TcpEndpoint* endpoint = fake::connected_endpoint(socket);
  // Like poll() on a socket that is not there: the wait simply runs out.
  if (endpoint == nullptr) return fake::wait_for(timeout_ms);
  fake::Link& link = endpoint->link;
  // A closed link counts as readable, so that the caller goes on to tcp_recv and learns of the
  // close.
  if (link.available() > 0 || link.closed()) return Wait::kReady;
  const auto next = link.next_arrival();
  // At 100 with a 50 ms wait, an arrival due at 130 stops the clock at 130; one due at 151 is
  // missed and the clock ends at 150.
  if (next && *next <= world().elapsed + timeout_ms) {
    fake::advance_to(*next);
    return Wait::kReady;
  }
  return fake::wait_for(timeout_ms);
}

int tcp_send(Socket socket, const std::uint8_t* data, std::uint32_t length) {
  fake::TcpEndpoint* endpoint = fake::connected_endpoint(socket);
  // A socket that is not writable takes nothing, as a non-blocking send.
  if (endpoint == nullptr || endpoint->link.closed() || !endpoint->writable) return -1;
  if (endpoint->send_failures > 0) {
    --endpoint->send_failures;
    return -1;
  }
  std::size_t taken = length;
  if (endpoint->send_piece != 0) taken = std::min<std::size_t>(taken, endpoint->send_piece);
  const std::size_t used = endpoint->link.written().size();
  // With length 10, send_piece 4, room 5 and 3 bytes already written, 2 are taken. The comparison
  // keeps the unsigned subtraction from wrapping when the link is over its room.
  taken = std::min(taken, endpoint->room > used ? endpoint->room - used : 0);
  if (taken == 0) return -1;
  endpoint->link.record_write(data, taken);
  return static_cast<int>(taken);
}

int tcp_recv(Socket socket, std::uint8_t* data, std::uint32_t max) {
  fake::TcpEndpoint* endpoint = fake::connected_endpoint(socket);
  if (endpoint == nullptr) return -1;
  // Arrived bytes are handed out before a close is reported; -1 means nothing is there yet.
  const std::size_t n = endpoint->link.take(data, max);
  if (n > 0) return static_cast<int>(n);
  return endpoint->link.closed() ? 0 : -1;
}

void tcp_close(Socket socket) {
  fake::SocketState* state = fake::socket_of(socket);
  if (state == nullptr) return;
  // Counted before the erase, which destroys the state; a socket that never connected adds no
  // close.
  if (state->endpoint != nullptr) ++state->endpoint->closes;
  world().sockets.erase(socket);
}

}  // namespace quorlin::platform

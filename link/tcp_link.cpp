// Connecting and closing TCP/IPv4 links. A connect may wait a second for a
// host that does not answer, so it runs outside the table lock: the index
// is claimed under the lock, connected without it, and published under it
// again, and opens, closes and settings on other links go on meanwhile.
#include "link/tcp_link.h"

#include <string>

#include "api/quorlin.h"
#include "link/frame_capture.h"
#include "link/locks.h"
#include "link/module_state.h"
#include "link/open_error.h"

namespace quorlin {
namespace {

constexpr std::uint32_t kConnectWaitMs = 1000;

platform::Socket& socket_of(int index) {
  return Module.PortTable.socket[static_cast<std::size_t>(index)];
}
std::int32_t& flag_of(int index) {
  return Module.PortTable.open_flag[static_cast<std::size_t>(index)];
}

TcpPeer* peer_of(int index) {
  for (TcpPeer& peer : Module.tcp_peers) {
    if (peer.index == index) return &peer;
  }
  return nullptr;
}

void forget_peer(int index) {
  std::erase_if(Module.tcp_peers, [index](const TcpPeer& peer) { return peer.index == index; });
}

// An index is taken while it is being opened or holds a socket.
bool taken(int index) {
  return peer_of(index) != nullptr || socket_of(index) != platform::kInvalidSocket;
}

// Drops what an earlier OpenNet left unprobed at this index, so that no
// socket leaks; an open under way keeps its socket.
void drop_unprobed(int index) {
  if (socket_of(index) == platform::kInvalidSocket || flag_of(index) != 0) return;
  const TcpPeer* peer = peer_of(index);
  if (peer != nullptr && peer->opening) return;
  const LinkLock link(index);
  close_tcp_connection(index);
  forget_peer(index);
}

}  // namespace

TcpClaim claim_tcp_index(int port, const char* host, bool further) {
  const TableLock table;
  const std::string wanted = host != nullptr ? host : "";
  const auto number = static_cast<std::uint16_t>(port);
  drop_unprobed(port);
  // One link per host and port, whatever its index.
  for (const TcpPeer& peer : Module.tcp_peers) {
    if (peer.host == wanted && peer.port == number) return {0, ResultPortOpened};
  }
  int free_index = 0;
  if (!taken(port)) {
    free_index = port;
  } else if (further) {
    // The port number's own link goes to another host: a further index.
    for (int index = kFirstFurtherTcpIndex; index <= kLastFurtherTcpIndex; ++index) {
      if (!taken(index)) {
        free_index = index;
        break;
      }
    }
  }
  if (free_index == 0) return {0, ResultPortOpened};
  Module.tcp_peers.push_back({free_index, wanted, number, true});
  // Named before the first frame, the open's probe, goes over it.
  name_link(free_index, "tcp:" + wanted + ":" + std::to_string(port), {});
  return {free_index, ResultOk};
}

platform::Socket connect_tcp(const char* host, std::uint16_t port) {
  platform::net_startup();
  const platform::Socket socket = platform::tcp_socket();
  // A missing address goes to the platform as an empty one, which names no
  // host, so that the cause is reported like any other.
  if (socket != platform::kInvalidSocket &&
      platform::tcp_connect_start(socket, host != nullptr ? host : "", port) &&
      platform::tcp_wait_connected(socket, kConnectWaitMs)) {
    return socket;
  }
  open_failed_in_system();
  if (socket != platform::kInvalidSocket) platform::tcp_close(socket);
  platform::net_cleanup();
  return platform::kInvalidSocket;
}

void finish_tcp_claim(int index, platform::Socket socket, bool probed) {
  const TableLock table;
  const LinkLock link(index);
  if (socket == platform::kInvalidSocket) {
    forget_peer(index);
    return;
  }
  // A link of an earlier OpenNet at this index gives way to the new one.
  if (socket_of(index) != platform::kInvalidSocket && socket_of(index) != socket) {
    close_tcp_connection(index);
  }
  socket_of(index) = socket;
  if (TcpPeer* peer = peer_of(index)) peer->opening = false;
  if (probed) flag_of(index) = 1;
}

void close_tcp_connection(int index) {
  platform::tcp_close(socket_of(index));
  socket_of(index) = platform::kInvalidSocket;
  platform::net_cleanup();
}

}  // namespace quorlin

// Only a port number in the TCP range names a socket entry, and only its own.
// A probed link there, or one being opened, is left alone: replacing it
// would leak its socket, and a failed connect would leave it flagged open
// without one.
int OpenNet(int tcpPort, const char* ipAddress) {
  using namespace quorlin;
  if (tcpPort < kFirstTcpIndex || tcpPort > kLastTcpIndex) return ResultPortInvalid;
  open_started();
  const TcpClaim claim = claim_tcp_index(tcpPort, ipAddress, false);
  if (claim.index == 0) return claim.result;
  const platform::Socket socket = connect_tcp(ipAddress, static_cast<std::uint16_t>(tcpPort));
  finish_tcp_claim(claim.index, socket, false);
  return socket != platform::kInvalidSocket ? ResultOk : ResultCommError;
}

int CloseNetPort(int PortIndex) {
  using namespace quorlin;
  if (transport_of(PortIndex) != Transport::kTcp) return ResultPortInvalid;
  const TableLock table;
  const LinkLock link(PortIndex);
  if (flag_of(PortIndex) == 0) return ResultOk;
  close_tcp_connection(PortIndex);
  flag_of(PortIndex) = 0;
  forget_peer(PortIndex);
  return ResultOk;
}

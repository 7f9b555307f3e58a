// Connecting and closing TCP/IPv4 links.
#include "link/tcp_link.h"

#include "api/quorlin.h"
#include "link/frame_capture.h"
#include "link/locks.h"
#include "link/module_state.h"

namespace quorlin {
namespace {

constexpr std::uint32_t kConnectWaitMs = 1000;

platform::Socket& socket_of(int port) {
  return Module.PortTable.socket[static_cast<std::size_t>(port)];
}
std::int32_t& flag_of(int port) {
  return Module.PortTable.open_flag[static_cast<std::size_t>(port)];
}

}  // namespace

void close_tcp_connection(int port) {
  platform::tcp_close(socket_of(port));
  socket_of(port) = platform::kInvalidSocket;
  platform::net_cleanup();
}

}  // namespace quorlin

int OpenNet(int tcpPort, const char* ipAddress) {
  using namespace quorlin;
  // Only a port number in the TCP range names a socket entry.
  if (transport_of(tcpPort) != Transport::kTcp) return ResultPortInvalid;
  const TableLock table;
  const LinkLock link(tcpPort);
  // A socket that an earlier OpenNet left unflagged would leak; it goes first.
  if (socket_of(tcpPort) != platform::kInvalidSocket && flag_of(tcpPort) == 0) {
    close_tcp_connection(tcpPort);
  }
  platform::net_startup();
  socket_of(tcpPort) = platform::tcp_socket();
  const auto port = static_cast<std::uint16_t>(tcpPort & 0xFFFF);
  const bool started =
      ipAddress != nullptr && platform::tcp_connect_start(socket_of(tcpPort), ipAddress, port);
  if (!started || !platform::tcp_wait_connected(socket_of(tcpPort), kConnectWaitMs)) {
    close_tcp_connection(tcpPort);
    return ResultCommError;
  }
  name_link(tcpPort, std::string("tcp:") + ipAddress + ":" + std::to_string(port), {});
  return ResultOk;
}

int CloseNetPort(int PortIndex) {
  using namespace quorlin;
  if (transport_of(PortIndex) != Transport::kTcp) return ResultPortInvalid;
  const TableLock table;
  const LinkLock link(PortIndex);
  if (flag_of(PortIndex) == 0) return ResultOk;
  close_tcp_connection(PortIndex);
  flag_of(PortIndex) = 0;
  return ResultOk;
}

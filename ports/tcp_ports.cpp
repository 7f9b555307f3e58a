// Opening readers over TCP/IPv4: claim an index, connect and probe with
// only the link's own lock held, then publish the link.
#include "api/quorlin.h"
#include "link/locks.h"
#include "link/module_state.h"
#include "link/open_error.h"
#include "link/tcp_link.h"
#include "protocol/reader_probe.h"

int OpenNetPort(int tcpPort, const char* ipAddress, unsigned char* ReaderAddress,
                int* portIndexOut) {
  using namespace quorlin;
  if (ReaderAddress == nullptr || portIndexOut == nullptr) return ResultParameterError;
  if (tcpPort < kFirstTcpIndex || tcpPort > kLastTcpIndex) return ResultPortInvalid;
  open_started();
  const TcpClaim claim = claim_tcp_index(tcpPort, ipAddress, true);
  if (claim.index == 0) return claim.result;
  platform::Socket socket = connect_tcp(ipAddress, static_cast<std::uint16_t>(tcpPort));
  bool probed = false;
  if (socket != platform::kInvalidSocket) {
    // The probe's exchange finds the socket in the table; a failed probe
    // closes it again.
    const LinkLock link(claim.index);
    Module.PortTable.socket[static_cast<std::size_t>(claim.index)] = socket;
    probed = ReaderProbe(ReaderAddress, claim.index, kTcpProbeAttempts, portIndexOut);
    if (!probed) {
      open_found_no_answer();
      close_tcp_connection(claim.index);
      socket = platform::kInvalidSocket;
    }
  }
  finish_tcp_claim(claim.index, socket, probed);
  if (!probed) *portIndexOut = -1;
  return probed ? ResultOk : ResultCommError;
}

// Opening readers over TCP/IPv4: connect, then probe.
#include "api/quorlin.h"
#include "link/locks.h"
#include "link/module_state.h"
#include "link/tcp_link.h"
#include "protocol/reader_probe.h"

int OpenNetPort(int tcpPort, const char* ipAddress, unsigned char* ReaderAddress,
                int* portIndexOut) {
  using namespace quorlin;
  if (ReaderAddress == nullptr || portIndexOut == nullptr) return ResultParameterError;
  if (transport_of(tcpPort) != Transport::kTcp) return ResultPortInvalid;
  const TableLock table;
  const LinkLock link(tcpPort);
  std::int32_t& flag = Module.PortTable.open_flag[static_cast<std::size_t>(tcpPort)];
  if (flag != 0) return ResultPortOpened;
  if (OpenNet(tcpPort, ipAddress) != ResultOk) {
    *portIndexOut = -1;
    return ResultCommError;
  }
  if (!ReaderProbe(ReaderAddress, tcpPort, kTcpProbeAttempts, portIndexOut)) {
    close_tcp_connection(tcpPort);
    *portIndexOut = -1;
    return ResultCommError;
  }
  flag = 1;
  return ResultOk;
}

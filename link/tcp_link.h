// TCP links below the probe: claiming an index, connecting outside the
// table lock, publishing the link, and what the open of the ports layer
// undoes.
#ifndef QUORLIN_LINK_TCP_LINK_H_
#define QUORLIN_LINK_TCP_LINK_H_

#include <cstdint>

#include "platform/platform.h"

namespace quorlin {

// What claim_tcp_index found, under the table lock.
struct TcpClaim {
  int index = 0;   // 0: none claimed
  int result = 0;  // ResultOk, or why none was claimed
};

// Claims an index for a link to host on port (a port number of the TCP
// range): the port number itself when no link holds it, else, when
// further is set and the holder goes to another host, the first free
// index of the further range. ResultPortOpened when a link to that host
// and port is open or opening, or no index is free. Takes the table lock.
[[nodiscard]] TcpClaim claim_tcp_index(int port, const char* host, bool further);

// Connects a new socket to host on port within the connect wait, with no
// lock held; kInvalidSocket (the OS error noted for GetLastOpenError) when
// it fails.
[[nodiscard]] platform::Socket connect_tcp(const char* host, std::uint16_t port);

// Ends a claim: with a socket, the index is published as connected (its
// open flag set when probed); with none, the claim is dropped. Takes the
// table lock and the link's lock.
void finish_tcp_claim(int index, platform::Socket socket, bool probed);

// Closes the socket of a TCP index and gives back its socket-library
// reference.
void close_tcp_connection(int index);

}  // namespace quorlin

#endif  // QUORLIN_LINK_TCP_LINK_H_

// TCP links below the probe: what the open of the ports layer undoes.
#ifndef QUORLIN_LINK_TCP_LINK_H_
#define QUORLIN_LINK_TCP_LINK_H_

namespace quorlin {

// Closes the socket of TCP port and gives back its socket-library reference.
void close_tcp_connection(int port);

}  // namespace quorlin

#endif  // QUORLIN_LINK_TCP_LINK_H_

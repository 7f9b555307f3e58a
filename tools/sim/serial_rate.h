// The rate a host has set on the simulator's pty. A pty carries bytes at
// any rate, so the simulator compares it with its own rate and takes bytes
// sent at another rate as lost, as a reader's serial line would.
#ifndef QUORLIN_TOOLS_SIM_SERIAL_RATE_H_
#define QUORLIN_TOOLS_SIM_SERIAL_RATE_H_

#include <cstdint>

namespace quorlin::sim {

// The output speed set on the tty of fd, in baud; 0 when it cannot be read
// or is none of the reader's rates.
std::uint32_t pty_baud(int fd);

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_SERIAL_RATE_H_

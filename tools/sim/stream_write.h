// Writing a reply to a client of the simulator: all of it, or nothing more
// once the client has gone or stopped reading. Never raises SIGPIPE.
#ifndef QUORLIN_TOOLS_SIM_STREAM_WRITE_H_
#define QUORLIN_TOOLS_SIM_STREAM_WRITE_H_

#include <cstddef>
#include <cstdint>

namespace quorlin::sim {

// A client that takes nothing for this long is given up.
inline constexpr int kStalledWriteMs = 2000;

// Writes size bytes to a socket or a pty. False when the peer has gone,
// fails, or takes nothing for kStalledWriteMs.
bool write_fully(int fd, const std::uint8_t* data, std::size_t size);

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_STREAM_WRITE_H_

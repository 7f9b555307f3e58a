// The quorlin tool's frame trace: with --trace it prints every frame on
// stderr, in hex with a timestamp, passwords masked by the library; always it notes how
// the last receive ended, so that a failure can be explained.
#ifndef QUORLIN_TOOLS_CLI_FRAME_LOG_H_
#define QUORLIN_TOOLS_CLI_FRAME_LOG_H_

#include <cstddef>
#include <cstdint>
#include <string>

namespace quorlin::cli {

// Sets the library's frame trace to the tool's; print says whether to print.
void install_frame_log(bool print);

// Whether the last receive ended because its reply outgrew the reply buffer.
bool last_receive_overflowed();

// A trace line without its timestamp: "COM1 > 04 FF 21 19 95", and a note
// when the library masked the frame's secrets (as 00, the CRC recomputed).
std::string describe_frame(int port_index, int direction, const std::uint8_t* bytes, int length,
                           bool masked);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_FRAME_LOG_H_

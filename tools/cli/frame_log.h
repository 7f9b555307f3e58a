// The quorlin tool's frame trace: with --trace it prints every frame on
// stderr, in hex with a timestamp, passwords masked; always it notes how
// the last receive ended, so that a failure can be explained.
#ifndef QUORLIN_TOOLS_CLI_FRAME_LOG_H_
#define QUORLIN_TOOLS_CLI_FRAME_LOG_H_

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace quorlin::cli {

// Sets the library's frame trace to the tool's; print says whether to print.
void install_frame_log(bool print);

// Whether the last receive ended because its reply outgrew the reply buffer.
bool last_receive_overflowed();

// Trace lines without their timestamp: "COM1 > 04 FF 21 19 95", secrets as
// "**" (and the CRC of such a frame, which would give them away). It
// remembers each port's last request, to know whether its reply is secret.
class FrameDescriber {
 public:
  std::string describe(int port_index, int direction, const std::uint8_t* bytes, int length);

 private:
  std::vector<bool> secret_bytes(int port_index, int direction, const std::uint8_t* bytes,
                                 std::size_t length) const;
  std::map<int, std::vector<std::uint8_t>> last_request_;
};

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_FRAME_LOG_H_

// quorlin decode: a capture file as text or JSON, decoded as the Wireshark
// dissector decodes it (the same names, the same summary per packet).
#ifndef QUORLIN_TOOLS_CLI_CAPTURE_DECODE_H_
#define QUORLIN_TOOLS_CLI_CAPTURE_DECODE_H_

#include <cstdint>
#include <nlohmann/json.hpp>
#include <span>
#include <string>

namespace quorlin::cli {

struct DecodedPacket {
  // The one-line summary, as the dissector's Info column has it.
  std::string summary;
  // Each frame's fields.
  nlohmann::json frames = nlohmann::json::array();
};

// The frames of one packet, requests when request is set.
DecodedPacket decode_packet(std::span<const std::uint8_t> bytes, bool request);

// Prints the capture at path; an exit code of tools/cli/output.h.
int run_decode(const std::string& path, bool json);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_CAPTURE_DECODE_H_

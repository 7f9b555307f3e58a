// The TOML configuration file into a GatewayConfig. Every error names the
// file, the line, the key and what was expected: "gw.toml:7: reader[1].mode:
// expected one of poll, active, buffer".
#ifndef QUORLIN_TOOLS_GATEWAY_CONFIG_PARSE_H_
#define QUORLIN_TOOLS_GATEWAY_CONFIG_PARSE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/gateway/config.h"

namespace quorlin::gateway {

struct ParsedConfig {
  std::optional<GatewayConfig> config;  // set when there are no errors
  std::vector<std::string> errors;
};

// Parses text, naming file_name in its errors.
ParsedConfig parse_config(std::string_view text, const std::string& file_name);
// Reads and parses a file.
ParsedConfig load_config(const std::string& path);

// Gen2's ranges, as the file and the web face take them: the inventory's
// Q and session, and the memory banks (0 reserved to 3 user).
inline constexpr int kMaxQ = 15;
inline constexpr int kMaxSession = 3;
inline constexpr int kMaxBank = 3;

// The library's code for a serial baud rate the file may name.
std::optional<int> baud_code(int baud);

// "250ms", "30s", "5m", "2h", "7d"; false for anything else.
bool parse_duration(std::string_view text, Milliseconds* duration);

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_CONFIG_PARSE_H_

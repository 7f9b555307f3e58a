// The gateway's log: one line each on stderr, with its time and level, at
// or above the level chosen with --log-level. Never a secret in a line.
#ifndef QUORLIN_TOOLS_GATEWAY_LOG_H_
#define QUORLIN_TOOLS_GATEWAY_LOG_H_

#include <optional>
#include <string>
#include <string_view>

namespace quorlin::gateway {

enum class LogLevel { kDebug, kInfo, kWarning, kError };

// "debug", "info", "warning", "error".
std::optional<LogLevel> parse_log_level(std::string_view text);
void set_log_level(LogLevel level);
void log(LogLevel level, const std::string& line);

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_LOG_H_

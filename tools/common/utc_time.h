// Timestamps as every tool prints them: UTC, RFC 3339, milliseconds and a
// Z ("2026-12-25T16:30:00.123Z"), in text, JSON and logs alike.
#ifndef QUORLIN_TOOLS_COMMON_UTC_TIME_H_
#define QUORLIN_TOOLS_COMMON_UTC_TIME_H_

#include <chrono>
#include <string>

namespace quorlin::tools {

std::string utc_text(std::chrono::system_clock::time_point time);
inline std::string utc_now_text() {
  return utc_text(std::chrono::system_clock::now());
}

}  // namespace quorlin::tools

#endif  // QUORLIN_TOOLS_COMMON_UTC_TIME_H_

/*
 * Writes log entries to stderr behind one process-wide threshold; a mutex keeps entries from
 * different threads from mixing.
 */
#include "tools/gateway/log.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "tools/gateway/event_json.h"

namespace quorlin::gateway {
namespace {

std::atomic<LogLevel> threshold{LogLevel::kInfo};
std::mutex lines;

const char* level_name(LogLevel level) {
  switch (level) {
    case LogLevel::kDebug:
      return "debug";
    case LogLevel::kInfo:
      return "info";
    case LogLevel::kWarning:
      return "warning";
    case LogLevel::kError:
      return "error";
  }
  // Reached only by a value outside the enumerators.
  return "error";
}

}  // namespace

std::optional<LogLevel> parse_log_level(std::string_view text) {
  for (const LogLevel level :
       {LogLevel::kDebug, LogLevel::kInfo, LogLevel::kWarning, LogLevel::kError}) {
    // Matching against level_name keeps parsing and printing in step. The match is exact, so
    // "Info" gives nullopt.
    if (text == level_name(level)) return level;
  }
  return std::nullopt;
}

void set_log_level(LogLevel level) {
  threshold = level;
}

void log(LogLevel level, const std::string& line) {
  // Relies on LogLevel being declared from least to most severe.
  if (level < threshold.load()) return;
  std::string text = line;
  // One entry, one line, whatever a reader's text holds.
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  const std::lock_guard<std::mutex> lock(lines);
  // The time is read under the lock, so lines appear in time order unless the clock is set back.
  std::fprintf(stderr, "%s %s %s\n", rfc3339(Clock::now()).c_str(), level_name(level),
               text.c_str());
  std::fflush(stderr);
}

}  // namespace quorlin::gateway

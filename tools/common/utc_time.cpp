/*
 * Formats a time point by splitting it into whole seconds, which the C library turns into a UTC
 * date and time, and milliseconds, appended after them.
 */
#include "tools/common/utc_time.h"

#include <cstdio>
#include <ctime>

namespace quorlin::tools {

std::string utc_text(std::chrono::system_clock::time_point time) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(time.time_since_epoch());
  // Floor to the second, so that times before 1970 still read right.
  auto seconds = ms.count() / 1000;
  auto millis = ms.count() % 1000;
  // Division truncates toward zero: -1 ms gives 0 s and -1 ms, corrected here to -1 s and 999 ms.
  if (millis < 0) {
    millis += 1000;
    seconds -= 1;
  }
  const std::time_t whole = static_cast<std::time_t>(seconds);
  std::tm utc{};
#if defined(_WIN32)
  gmtime_s(&utc, &whole);
#else
  gmtime_r(&whole, &utc);
#endif
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(millis));
  return text;
}

}  // namespace quorlin::tools

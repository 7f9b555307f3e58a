// The millisecond tick and the pause, on the monotonic clock.
#include <time.h>

#include <cerrno>
#include <cstdint>

#include "platform/platform.h"
#include "platform/posix/monotonic.h"

namespace quorlin::platform {

std::uint64_t monotonic_ms() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000u;
}

// Truncated to 32 bits, so it wraps every 2^32 ms as the Windows tick does.
std::uint32_t tick_ms() {
  return static_cast<std::uint32_t>(monotonic_ms());
}

void pause_ms(std::uint32_t ms) {
  timespec request{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1'000'000L};
  while (nanosleep(&request, &request) != 0 && errno == EINTR) {
  }
}

}  // namespace quorlin::platform

// The monotonic clock in milliseconds, for the POSIX platform's own waits.
#ifndef QUORLIN_PLATFORM_POSIX_MONOTONIC_H_
#define QUORLIN_PLATFORM_POSIX_MONOTONIC_H_

#include <cstdint>

namespace quorlin::platform {

std::uint64_t monotonic_ms();

}  // namespace quorlin::platform

#endif  // QUORLIN_PLATFORM_POSIX_MONOTONIC_H_

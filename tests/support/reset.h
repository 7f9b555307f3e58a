// Puts the library's module-wide state and the fake platform back to their
// load-time state, so that each test starts as a freshly loaded library.
#ifndef QUORLIN_TESTS_SUPPORT_RESET_H_
#define QUORLIN_TESTS_SUPPORT_RESET_H_

#include <cstdint>

namespace quorlin::test {

void reset_library(std::uint32_t start_tick = 0);

}  // namespace quorlin::test

#endif  // QUORLIN_TESTS_SUPPORT_RESET_H_

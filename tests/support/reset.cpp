/*
 * Resets the fake platform first, then the library's own module state.
 */
#include "tests/support/reset.h"

#include "link/module_state.h"
#include "platform/fake/fake_platform.h"

namespace quorlin::test {

void reset_library(std::uint32_t start_tick) {
  fake::reset(start_tick);
  reset_module_state();
}

}  // namespace quorlin::test

#include "link/module_state.h"

#include <cstring>
#include <memory>

namespace quorlin {

// Constant-initialized: nothing runs at load, and the tables' pages stay
// untouched until a link needs them, so that loading the library costs no
// memory. g++ holds it to that; clang 14 cannot evaluate libstdc++'s
// std::string constructor at compile time and initializes it at load (the
// fuzz build only).
#if defined(__clang__)
#define QUORLIN_CONSTINIT
#else
#define QUORLIN_CONSTINIT constinit
#endif
QUORLIN_CONSTINIT ModuleState Module;

ExchangeState& exchange_state() {
  // On the heap: the buffers are too large for every thread's static block.
  thread_local const std::unique_ptr<ExchangeState> state = std::make_unique<ExchangeState>();
  return *state;
}

void clear_response_frame(ExchangeState& state, std::size_t size) {
  if (size >= state.response_dirty) {
    std::memset(state.ResponseFrame, 0, state.response_dirty);
    state.response_dirty = 0;
  } else {
    std::memset(state.ResponseFrame, 0, size);
  }
}

void reset_module_state() {
  // In place: the records are far too large for a temporary on the stack.
  std::destroy_at(&Module);
  std::construct_at(&Module);
  std::destroy_at(&exchange_state());
  std::construct_at(&exchange_state());
}

}  // namespace quorlin

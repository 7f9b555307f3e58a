#include "link/module_state.h"

#include <memory>

namespace quorlin {

ModuleState Module;

void reset_module_state() {
  // In place: the records are far too large for a temporary on the stack.
  std::destroy_at(&Module);
  std::construct_at(&Module);
}

}  // namespace quorlin

/*
 * Stops at the first null target of nonzero size; an empty list passes.
 */
#include "protocol/outputs.h"

namespace quorlin {

bool outputs_given(Outputs outputs) {
  for (const Output& output : outputs) {
    if (output.target == nullptr && output.size != 0) return false;
  }
  return true;
}

}  // namespace quorlin

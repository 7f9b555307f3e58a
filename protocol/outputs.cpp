#include "protocol/outputs.h"

#include <algorithm>
#include <cstring>

namespace quorlin {
namespace {

void write_output(const std::uint8_t* data, std::size_t count, const Output& output) {
  if (output.from >= count) return;
  const std::size_t carried = std::min(output.size, count - output.from);
  // An output of no bytes may have no buffer at all.
  if (carried == 0) return;
  const std::uint8_t* from = data + output.from;
  switch (output.form) {
    case Output::Form::kBytes:
      // Most outputs are one byte: no call for those.
      if (carried == 1) {
        *static_cast<std::uint8_t*>(output.target) = *from;
      } else {
        std::memcpy(output.target, from, carried);
      }
      return;
    case Output::Form::kByteAsInt:
      *static_cast<std::int32_t*>(output.target) = from[0];
      return;
    case Output::Form::kHighFirstPair:
      if (carried == output.size) {
        *static_cast<std::int32_t*>(output.target) = from[0] << 8 | from[1];
      }
      return;
  }
}

}  // namespace

bool outputs_given(Outputs outputs) {
  for (const Output& output : outputs) {
    if (output.target == nullptr && output.size != 0) return false;
  }
  return true;
}

void write_outputs(const std::uint8_t* data, std::size_t count, Outputs outputs) {
  for (const Output& output : outputs) write_output(data, count, output);
}

}  // namespace quorlin

#include "protocol/outputs.h"

#include <algorithm>
#include <cstring>

namespace quorlin {
namespace {

void write_output(const std::uint8_t* data, std::size_t count, const Output& output) {
  if (output.from >= count) return;
  const std::size_t carried = std::min(output.size, count - output.from);
  const std::uint8_t* from = data + output.from;
  switch (output.form) {
    case Output::Form::kBytes:
      // A slot of no bytes may be a null buffer.
      if (carried != 0) std::memcpy(output.target, from, carried);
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

void write_outputs(const std::uint8_t* data, std::size_t count, Outputs outputs) {
  for (const Output& output : outputs) write_output(data, count, output);
}

}  // namespace quorlin

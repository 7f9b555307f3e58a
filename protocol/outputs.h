// Outputs taken from a reply's data bytes. Each output names its first data
// byte and its size; it is written only as far as the reply carries its
// bytes, and never past its size. What the reply does not carry keeps the
// caller's value.
#ifndef QUORLIN_PROTOCOL_OUTPUTS_H_
#define QUORLIN_PROTOCOL_OUTPUTS_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace quorlin {

struct Output {
  enum class Form {
    kBytes,          // data bytes from `from` on, in frame order, at most `size`
    kByteAsInt,      // one data byte, zero-extended into a 32-bit int
    kHighFirstPair,  // two data bytes, high byte first, into a 32-bit int
  };
  void* target;
  std::size_t from;
  std::size_t size;
  Form form;
};

using Outputs = std::initializer_list<Output>;

// size bytes from data byte `from` on, as far as the reply carries them.
constexpr Output bytes_to(std::uint8_t* out, std::size_t from, std::size_t size) {
  return {out, from, size, Output::Form::kBytes};
}
// Data byte `at`.
constexpr Output byte_to(std::uint8_t* out, std::size_t at) {
  return bytes_to(out, at, 1);
}
// Data byte `at` as a number; written only when the reply carries it.
constexpr Output int_from_byte(std::int32_t* out, std::size_t at) {
  return {out, at, 1, Output::Form::kByteAsInt};
}
// Data bytes `at` and `at` + 1, high byte first, as a number; written only
// when the reply carries both.
constexpr Output int_from_pair(std::int32_t* out, std::size_t at) {
  return {out, at, 2, Output::Form::kHighFirstPair};
}

// Every output that can take a byte has somewhere to put it: the check,
// before anything is sent, that no required output is null.
bool outputs_given(Outputs outputs);

// Writes one output from the count data bytes at data. Inline, so that a
// walk over many frames pays no call for it.
inline void write_output(const std::uint8_t* data, std::size_t count, const Output& output) {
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

// Writes each output from the count data bytes at data.
inline void write_outputs(const std::uint8_t* data, std::size_t count, Outputs outputs) {
  for (const Output& output : outputs) write_output(data, count, output);
}

}  // namespace quorlin

#endif  // QUORLIN_PROTOCOL_OUTPUTS_H_

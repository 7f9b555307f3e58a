// A run of secret bytes (a password, the serial-number guard) within a
// request's data, so that a trace or a capture can mask it.
#ifndef QUORLIN_FRAME_SECRET_SPAN_H_
#define QUORLIN_FRAME_SECRET_SPAN_H_

#include <cstddef>

namespace quorlin {

struct SecretSpan {
  std::size_t offset;
  std::size_t size;
};

}  // namespace quorlin

#endif  // QUORLIN_FRAME_SECRET_SPAN_H_

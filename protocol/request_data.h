// The data bytes of a request, gathered field by field before the frame is
// built. A request that outgrows its one-byte Len is noted, not overrun.
#ifndef QUORLIN_PROTOCOL_REQUEST_DATA_H_
#define QUORLIN_PROTOCOL_REQUEST_DATA_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "protocol/frame_layout.h"

namespace quorlin {

class RequestData {
 public:
  void add(std::uint8_t byte) { add(&byte, 1); }
  void add(std::initializer_list<std::uint8_t> bytes) { add(bytes.begin(), bytes.size()); }
  void add(const std::uint8_t* bytes, std::size_t count) {
    if (count > bytes_.size() - size_) {
      too_long_ = true;
      return;
    }
    if (count != 0) std::memcpy(bytes_.data() + size_, bytes, count);
    size_ += count;
  }

  const std::uint8_t* data() const { return bytes_.data(); }
  // The count, or one past the most a request can carry when it outgrew it.
  std::size_t size() const { return too_long_ ? bytes_.size() + 1 : size_; }

 private:
  std::array<std::uint8_t, frame::kMaxRequestData> bytes_{};
  std::size_t size_ = 0;
  bool too_long_ = false;
};

}  // namespace quorlin

#endif  // QUORLIN_PROTOCOL_REQUEST_DATA_H_

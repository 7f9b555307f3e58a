// The data bytes of a request, gathered field by field before the frame is
// built. A request that outgrows its one-byte Len, or names a null buffer
// for a field, is noted, not overrun or followed.
#ifndef QUORLIN_PROTOCOL_REQUEST_DATA_H_
#define QUORLIN_PROTOCOL_REQUEST_DATA_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "frame/layout.h"

namespace quorlin {

// One request field: a byte argument, or bytes from a caller's buffer in
// memory order.
class Field {
 public:
  constexpr Field(std::uint8_t byte) : byte_(byte), size_(1) {}  // NOLINT: a byte is a field
  constexpr Field(const std::uint8_t* bytes, std::size_t size)
      : bytes_(bytes), size_(size), from_buffer_(true) {}

  const std::uint8_t* data() const { return from_buffer_ ? bytes_ : &byte_; }
  std::size_t size() const { return size_; }
  // Bytes to come from a caller's buffer that is null.
  bool missing() const { return from_buffer_ && bytes_ == nullptr && size_ != 0; }

 private:
  const std::uint8_t* bytes_ = nullptr;
  std::uint8_t byte_ = 0;
  std::size_t size_;
  bool from_buffer_ = false;
};

using Fields = std::initializer_list<Field>;

class RequestData {
 public:
  RequestData() = default;
  RequestData(Fields fields) { add(fields); }  // NOLINT: a list of fields is a request

  void add(const Field& field) { add(field.data(), field.size()); }
  void add(Fields fields) {
    for (const Field& field : fields) add(field);
  }
  void add(const std::uint8_t* bytes, std::size_t count) {
    if (bytes == nullptr && count != 0) {
      missing_ = true;
      return;
    }
    if (count > bytes_.size() - size_) {
      too_long_ = true;
      return;
    }
    if (count != 0) std::memcpy(bytes_.data() + size_, bytes, count);
    size_ += count;
  }

  const std::uint8_t* data() const { return bytes_.data(); }
  // The bytes gathered: only the fields that fitted when too_long().
  std::size_t size() const { return size_; }
  // A field did not fit a one-byte Len: the request must not go out.
  bool too_long() const { return too_long_; }
  // A field's buffer was null: nor may this one.
  bool missing() const { return missing_; }

 private:
  // Only the first size_ bytes are ever read.
  std::array<std::uint8_t, frame::kMaxRequestData> bytes_;
  std::size_t size_ = 0;
  bool too_long_ = false;
  bool missing_ = false;
};

}  // namespace quorlin

#endif  // QUORLIN_PROTOCOL_REQUEST_DATA_H_

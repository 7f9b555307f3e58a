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
#include "frame/secret_span.h"

namespace quorlin {

// One request field: a byte argument, or bytes from a caller's buffer in
// memory order. A field marked secret (a password, the serial-number guard)
// is masked in the frame trace and in a capture; a field may also mark the
// reply's data secret (a read of the bank that holds the passwords).
class Field {
 public:
  constexpr Field(std::uint8_t byte) : byte_(byte), size_(1) {}  // NOLINT: a byte is a field
  constexpr Field(const std::uint8_t* bytes, std::size_t size)
      : bytes_(bytes), size_(size), from_buffer_(true) {}

  const std::uint8_t* data() const { return from_buffer_ ? bytes_ : &byte_; }
  std::size_t size() const { return size_; }

  constexpr Field secret(bool is_secret = true) const {
    Field marked = *this;
    marked.secret_ = is_secret;
    return marked;
  }
  constexpr Field hides_reply(bool hides = true) const {
    Field marked = *this;
    marked.hides_reply_ = hides;
    return marked;
  }
  bool is_secret() const { return secret_; }
  bool reply_hidden() const { return hides_reply_; }

 private:
  const std::uint8_t* bytes_ = nullptr;
  std::uint8_t byte_ = 0;
  std::size_t size_;
  bool from_buffer_ = false;
  bool secret_ = false;
  bool hides_reply_ = false;
};

// More secret fields than this in one request mask all its data.
inline constexpr std::size_t kMaxSecretSpans = 4;

using Fields = std::initializer_list<Field>;

class RequestData {
 public:
  RequestData() = default;
  RequestData(Fields fields) { add(fields); }  // NOLINT: a list of fields is a request

  void add(const Field& field) {
    if (field.reply_hidden()) reply_secret_ = true;
    if (field.is_secret() && field.size() != 0) note_secret(size_, field.size());
    add(field.data(), field.size());
  }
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

  // The secret runs of the data, in the order added.
  const SecretSpan* secrets() const { return secrets_.data(); }
  std::size_t secret_count() const { return secret_count_; }
  // Whether every data byte is to be taken as secret.
  bool all_secret() const { return all_secret_; }
  bool reply_secret() const { return reply_secret_; }

 private:
  void note_secret(std::size_t offset, std::size_t size) {
    if (secret_count_ == secrets_.size()) {
      all_secret_ = true;
      return;
    }
    secrets_[secret_count_++] = {offset, size};
  }

  // Only the first size_ bytes are ever read.
  std::array<std::uint8_t, frame::kMaxRequestData> bytes_;
  std::size_t size_ = 0;
  bool too_long_ = false;
  bool missing_ = false;
  std::array<SecretSpan, kMaxSecretSpans> secrets_{};
  std::size_t secret_count_ = 0;
  bool all_secret_ = false;
  bool reply_secret_ = false;
};

}  // namespace quorlin

#endif  // QUORLIN_PROTOCOL_REQUEST_DATA_H_

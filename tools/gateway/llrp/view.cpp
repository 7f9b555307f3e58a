/*
 * Decodes the framing of LLRP bytes and leaves their meaning to the caller. Received chunks go
 * into MessageSplitter, which hands back whole messages as owned copies; view_message can then
 * read such a message's header, and ParameterWalker steps through the parameters in its body.
 * MessageView and Parameter hold spans into the caller's bytes, so those bytes must outlive them.
 * Malformed input ends as nullopt, a broken splitter or a Status, and neither the splitter nor the
 * walker goes on after an error.
 */
#include "tools/gateway/llrp/view.h"

#include <utility>

#include "tools/gateway/llrp/constants.h"

namespace quorlin::llrp {

Status success() {
  return {};
}

Status message_error(std::uint16_t code, std::string description) {
  Status status;
  status.code = code;
  status.description = std::move(description);
  return status;
}

Status field_error(std::uint16_t field, std::string description) {
  Status status = message_error(status::kFieldError, std::move(description));
  status.field = field;
  return status;
}

Status parameter_error(std::uint16_t type, std::uint16_t code, std::string description,
                       std::optional<std::uint16_t> field) {
  Status status = message_error(status::kParameterError, std::move(description));
  status.parameter_type = type;
  status.parameter_code = code;
  status.field = field;
  return status;
}

namespace {

// The length field of a message header, or 0 when the header is short.
std::uint32_t header_length(Bytes bytes) {
  WireReader reader(bytes);
  std::uint16_t first = 0;
  std::uint32_t length = 0;
  return reader.u16(first) && reader.u32(length) ? length : 0;
}

}  // namespace

std::optional<MessageView> view_message(Bytes bytes) {
  WireReader reader(bytes);
  std::uint16_t first = 0;
  std::uint32_t length = 0;
  MessageView view;
  if (!reader.u16(first) || !reader.u32(length) || !reader.u32(view.id)) return std::nullopt;
  // The length counts the header too, so a body of 4 bytes needs a length of 14. Trailing bytes
  // are refused just as missing ones are.
  if (length != bytes.size()) return std::nullopt;
  // The first word holds the version in bits 10 to 12 and the type in the low ten: 0x0401 gives
  // version 1, type 1.
  view.version = static_cast<std::uint8_t>((first >> 10) & 0x7u);
  view.type = static_cast<std::uint16_t>(first & 0x3FFu);
  view.body = reader.rest();
  return view;
}

void MessageSplitter::feed(Bytes bytes) {
  if (broken_) return;
  // Consumed bytes are dropped only once all pending ones are consumed, so a partial message is
  // never moved here.
  if (start_ > 0 && start_ == pending_.size()) {
    pending_.clear();
    start_ = 0;
  }
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
}

std::optional<std::vector<std::uint8_t>> MessageSplitter::next() {
  if (broken_) return std::nullopt;
  const Bytes waiting = Bytes(pending_).subspan(start_);
  if (waiting.size() < kMessageHeaderSize) return std::nullopt;
  const std::uint32_t length = header_length(waiting);
  // Checked before waiting for the body, so a bad length breaks the stream at once. A length of 0
  // would otherwise leave start_ in place and yield empty messages for ever.
  if (length < kMessageHeaderSize || length > max_message_) {
    broken_ = true;
    return std::nullopt;
  }
  if (waiting.size() < length) return std::nullopt;
  const Bytes whole = waiting.first(length);
  std::vector<std::uint8_t> message(whole.begin(), whole.end());
  start_ += length;
  return message;
}

bool ParameterWalker::next(Parameter& parameter) {
  // Both the end and an error return false; only status() tells them apart.
  if (!status_.ok() || rest_.empty()) return false;
  if (rest_[0] & kTvFlag) {
    const std::uint16_t type = rest_[0] & 0x7Fu;
    const std::size_t length = tv_value_length(type);
    // A TV parameter carries no length, so one of unknown type cannot be skipped and the walk has
    // to end.
    if (length == 0) {
      status_ = parameter_error(type, status::kParameterUnknownParameter,
                                "unknown TV parameter " + std::to_string(type));
      return false;
    }
    if (rest_.size() < 1 + length) {
      status_ = parameter_error(type, status::kParameterParameterError,
                                "TV parameter " + std::to_string(type) + " is cut short");
      return false;
    }
    parameter = {type, true, rest_.subspan(1, length), rest_.first(1 + length)};
    rest_ = rest_.subspan(1 + length);
    return true;
  }
  WireReader reader(rest_);
  std::uint16_t type = 0;
  std::uint16_t length = 0;
  if (!reader.u16(type) || !reader.u16(length)) {
    status_ = message_error(status::kParameterError, "a parameter header is cut short");
    return false;
  }
  type &= 0x3FFu;
  // The length includes the TLV header. The lower bound keeps the body's size from wrapping below
  // zero and makes each step advance.
  if (length < kTlvHeaderSize || length > rest_.size()) {
    status_ = parameter_error(type, status::kParameterParameterError,
                              "parameter " + std::to_string(type) + " has length " +
                                  std::to_string(length) + " where " +
                                  std::to_string(rest_.size()) + " bytes remain");
    return false;
  }
  parameter = {type, false, rest_.subspan(kTlvHeaderSize, length - kTlvHeaderSize),
               rest_.first(length)};
  rest_ = rest_.subspan(length);
  return true;
}

}  // namespace quorlin::llrp

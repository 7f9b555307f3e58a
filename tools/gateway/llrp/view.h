// Views over LLRP bytes that the caller owns: a message's header, the
// whole messages in a TCP stream, and the parameters of a message or
// parameter body. Every length is checked against the bytes before use.
#ifndef QUORLIN_TOOLS_GATEWAY_LLRP_VIEW_H_
#define QUORLIN_TOOLS_GATEWAY_LLRP_VIEW_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/gateway/llrp/wire.h"

namespace quorlin::llrp {

// What went wrong in a message, as LLRPStatus says it: a code, a text, and
// the parameter type and field number it concerns where there is one.
struct Status {
  std::uint16_t code = 0;
  std::string description;
  std::optional<std::uint16_t> parameter_type;
  std::optional<std::uint16_t> field;
  std::uint16_t parameter_code = 0;  // the ParameterError's own code

  bool ok() const { return code == 0; }
};

Status success();
Status message_error(std::uint16_t code, std::string description);
Status field_error(std::uint16_t field, std::string description);
// An error in a parameter of the message: M_ParameterError, with a
// ParameterError naming the parameter and its own code.
Status parameter_error(std::uint16_t type, std::uint16_t code, std::string description,
                       std::optional<std::uint16_t> field = std::nullopt);

struct MessageView {
  std::uint8_t version = 0;
  std::uint16_t type = 0;
  std::uint32_t id = 0;
  Bytes body;  // after the 10-byte header
};

// The message that `bytes` holds exactly, or nullopt when its header is
// short or its length disagrees with the bytes.
std::optional<MessageView> view_message(Bytes bytes);

// Splits a TCP stream into whole messages. A length below the header or
// above the limit cannot be resynchronised: the stream is broken and the
// connection must close.
class MessageSplitter {
 public:
  explicit MessageSplitter(std::size_t max_message) : max_message_(max_message) {}
  void feed(Bytes bytes);
  // The next whole message, moved out; nullopt when none is complete.
  std::optional<std::vector<std::uint8_t>> next();
  bool broken() const { return broken_; }

 private:
  std::size_t max_message_;
  std::vector<std::uint8_t> pending_;
  std::size_t start_ = 0;
  bool broken_ = false;
};

struct Parameter {
  std::uint16_t type = 0;
  bool tv = false;
  Bytes body;   // the value: after the TLV header, or after the TV type byte
  Bytes whole;  // the header as well
};

// The parameters laid end to end in a body, one at a time.
class ParameterWalker {
 public:
  explicit ParameterWalker(Bytes bytes) : rest_(bytes) {}
  // The next parameter; false at the end or on a malformed one (status()).
  bool next(Parameter& parameter);
  const Status& status() const { return status_; }

 private:
  Bytes rest_;
  Status status_;
};

}  // namespace quorlin::llrp

#endif  // QUORLIN_TOOLS_GATEWAY_LLRP_VIEW_H_

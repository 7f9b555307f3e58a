// Where the secrets lie in the frames the quorlin tool sends and receives,
// so that --trace can mask them: passwords in requests, and the data of
// reads and writes of the reserved bank, which holds the passwords. One
// table, by command code; each family adds its rows.
#ifndef QUORLIN_TOOLS_CLI_TRACE_SECRETS_H_
#define QUORLIN_TOOLS_CLI_TRACE_SECRETS_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorlin::cli {

// Bytes of a request's data (the bytes behind Len, Adr and Cmd).
struct Span {
  std::size_t offset;
  std::size_t size;
};

// The secret spans of a request's data, within its size.
std::vector<Span> request_secrets(std::uint8_t code, const std::uint8_t* data, std::size_t size);

// Whether the data of the reply to this request are secret.
bool reply_is_secret(std::uint8_t code, const std::uint8_t* data, std::size_t size);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_TRACE_SECRETS_H_

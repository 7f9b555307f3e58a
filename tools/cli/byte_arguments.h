// The byte arguments of the calibration and pass-through verbs: parsed by
// tools/common/hex.h, refused with a usage message that names the verb.
#ifndef QUORLIN_TOOLS_CLI_BYTE_ARGUMENTS_H_
#define QUORLIN_TOOLS_CLI_BYTE_ARGUMENTS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quorlin::cli {

// Exactly size hex bytes from text (any size when size is 0); false, with
// a message on stderr naming the verb, when it does not parse.
bool hex_argument(const char* what, const std::string& text, std::size_t size,
                  std::vector<std::uint8_t>* bytes);

// A byte written as decimal or 0x hex; false with a message on stderr.
bool byte_argument(const char* what, const std::string& text, std::uint8_t* byte);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_BYTE_ARGUMENTS_H_

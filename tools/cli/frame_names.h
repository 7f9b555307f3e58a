// Command and Status names for decoding captured frames.
#ifndef QUORLIN_TOOLS_CLI_FRAME_NAMES_H_
#define QUORLIN_TOOLS_CLI_FRAME_NAMES_H_

#include <cstdint>
#include <vector>

namespace quorlin::cli {

struct CodeName {
  std::uint8_t code;
  const char* name;
};

const std::vector<CodeName>& command_names();
const std::vector<CodeName>& status_names();
// The name of code in names, or null.
const char* name_of(const std::vector<CodeName>& names, std::uint8_t code);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_FRAME_NAMES_H_

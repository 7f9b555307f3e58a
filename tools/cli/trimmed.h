// Text without the white space around it (a password file's line, an
// answer's body).
#ifndef QUORLIN_TOOLS_CLI_TRIMMED_H_
#define QUORLIN_TOOLS_CLI_TRIMMED_H_

#include <string>

namespace quorlin::cli {

inline std::string trimmed(const std::string& text) {
  constexpr char kSpace[] = " \t\r\n\f\v";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_TRIMMED_H_

// Where the tag commands take a password from: --password HEX,
// --password-file FILE or the QUORLIN_PASSWORD environment variable, in
// that order, else zero. A password is never printed, not even in an error.
#ifndef QUORLIN_TOOLS_CLI_PASSWORD_H_
#define QUORLIN_TOOLS_CLI_PASSWORD_H_

#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace quorlin::cli {

inline constexpr std::size_t kPasswordSize = 4;
inline constexpr const char* kPasswordVariable = "QUORLIN_PASSWORD";

struct PasswordOptions {
  std::string hex;   // --password
  std::string file;  // --password-file
};

// what names the password in the help ("Access password").
void add_password_options(CLI::App& command, PasswordOptions& options, const char* what);

// The four password bytes. False with *error set; the error names where
// the password came from, never what it is.
bool resolve_password(const PasswordOptions& options, std::uint8_t out[kPasswordSize],
                      std::string* error);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_PASSWORD_H_

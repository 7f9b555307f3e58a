// Where the tag commands take a password from: --password HEX,
// --password-file FILE or the QUORLIN_PASSWORD environment variable, in
// that order, else zero. A password is never printed, not even in an error,
// and every buffer that held one is wiped once it is no longer needed.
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

// Overwrites size bytes at data with zeros in a way the compiler keeps.
void wipe(void* data, std::size_t size);
void wipe(std::string& text);

struct PasswordOptions {
  PasswordOptions() = default;
  PasswordOptions(const PasswordOptions&) = delete;
  PasswordOptions& operator=(const PasswordOptions&) = delete;
  ~PasswordOptions() { wipe(hex); }
  std::string hex;   // --password
  std::string file;  // --password-file
};

// The four bytes of a password as the library takes them; wiped when they go.
struct PasswordBytes {
  std::uint8_t bytes[kPasswordSize] = {0, 0, 0, 0};
  PasswordBytes() = default;
  PasswordBytes(const PasswordBytes& other) = default;
  PasswordBytes& operator=(const PasswordBytes& other) = default;
  ~PasswordBytes() { wipe(bytes, sizeof bytes); }
  operator std::uint8_t*() { return bytes; }
  operator const std::uint8_t*() const { return bytes; }
};

// what names the password in the help ("Access password").
void add_password_options(CLI::App& command, PasswordOptions& options, const char* what);

// Wipes what CLI11 kept of every --password value of the app and its verbs.
void wipe_password_results(CLI::App& app);

// The four password bytes. False with *error set; the error names where
// the password came from, never what it is.
bool resolve_password(const PasswordOptions& options, std::uint8_t out[kPasswordSize],
                      std::string* error);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_PASSWORD_H_

#include "tools/cli/password.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

std::string trimmed(const std::string& text) {
  const auto space = [](unsigned char c) { return std::isspace(c) != 0; };
  const auto first = std::find_if_not(text.begin(), text.end(), space);
  const auto last = std::find_if_not(text.rbegin(), text.rend(), space).base();
  return first < last ? std::string(first, last) : std::string();
}

bool parse_password(const std::string& text, const char* source, std::uint8_t out[kPasswordSize],
                    std::string* error) {
  std::vector<std::uint8_t> bytes;
  if (!tools::parse_hex(trimmed(text), &bytes) || bytes.size() != kPasswordSize) {
    *error = std::string("the password from ") + source + " wants 8 hex digits";
    return false;
  }
  std::copy(bytes.begin(), bytes.end(), out);
  return true;
}

}  // namespace

void add_password_options(CLI::App& command, PasswordOptions& options, const char* what) {
  const std::string help = std::string(what) + ", 8 hex digits (also --password-file or " +
                           kPasswordVariable + "; default 00000000)";
  auto* hex = command.add_option("--password", options.hex, help);
  auto* file = command.add_option("--password-file", options.file,
                                  "Read the password from the first line of FILE");
  hex->excludes(file);
}

bool resolve_password(const PasswordOptions& options, std::uint8_t out[kPasswordSize],
                      std::string* error) {
  if (!options.hex.empty()) return parse_password(options.hex, "--password", out, error);
  if (!options.file.empty()) {
    std::ifstream in(options.file);
    std::string line;
    if (!in || !std::getline(in, line)) {
      *error = "cannot read the password file " + options.file;
      return false;
    }
    return parse_password(line, "--password-file", out, error);
  }
  if (const char* variable = std::getenv(kPasswordVariable); variable && *variable) {
    return parse_password(variable, kPasswordVariable, out, error);
  }
  std::fill(out, out + kPasswordSize, std::uint8_t{0});
  return true;
}

}  // namespace quorlin::cli

/*
 * Finds the tag password and turns it into four bytes. resolve_password takes the first source
 * that is set and hands its text to parse_password, so a malformed value there is an error and
 * does not fall through to the next source. CLI11 keeps its own strings apart from
 * PasswordOptions, which is why wipe_password_results walks the parser as well.
 */
#include "tools/cli/password.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "tools/cli/trimmed.h"
#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

bool parse_password(const std::string& text, const char* source, std::uint8_t out[kPasswordSize],
                    std::string* error) {
  std::vector<std::uint8_t> bytes;
  std::string digits = trimmed(text);
  // "1234ABCD" gives the four bytes 12 34 AB CD; "1234" parses too, but its two bytes fail the
  // size test. On failure out is left untouched.
  const bool parsed = tools::parse_hex(digits, &bytes) && bytes.size() == kPasswordSize;
  if (parsed) std::copy(bytes.begin(), bytes.end(), out);
  wipe(digits);
  wipe(bytes.data(), bytes.size());
  if (!parsed) *error = std::string("the password from ") + source + " wants 8 hex digits";
  return parsed;
}

}  // namespace

void wipe(void* data, std::size_t size) {
  // Through a volatile pointer, so that a store to memory about to be freed
  // is not taken for dead.
  volatile unsigned char* bytes = static_cast<volatile unsigned char*>(data);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = 0;
}

void wipe(std::string& text) {
  // The order matters: after clear the size is 0, and the overwrite would cover nothing.
  wipe(text.data(), text.size());
  text.clear();
}

void wipe_password_results(CLI::App& app) {
  if (const CLI::Option* option = app.get_option_no_throw("--password"); option != nullptr) {
    // CLI11 hands its results out read-only; they are ours to wipe all the same.
    for (const std::string& result : option->results())
      wipe(const_cast<char*>(result.data()), result.size());
  }
  // Passing a filter makes CLI11 list every subcommand defined, not just those parsed; the
  // recursion then reaches nested verbs.
  for (CLI::App* verb : app.get_subcommands([](CLI::App*) { return true; }))
    wipe_password_results(*verb);
}

void add_password_options(CLI::App& command, PasswordOptions& options, const char* what) {
  const std::string help = std::string(what) +
                           ", 8 hex digits (default 00000000). Other users can see it in the "
                           "process list: prefer --password-file or " +
                           kPasswordVariable;
  auto* hex = command.add_option("--password", options.hex, help);
  auto* file = command.add_option("--password-file", options.file,
                                  "Read the password from the first line of FILE");
  // CLI11 refuses the two options together.
  hex->excludes(file);
}

bool resolve_password(const PasswordOptions& options, std::uint8_t out[kPasswordSize],
                      std::string* error) {
  if (!options.hex.empty()) return parse_password(options.hex, "--password", out, error);
  if (!options.file.empty()) {
    std::ifstream in(options.file);
    std::string line;
    // A file without a single character fails here; a blank first line is read and then refused by
    // parse_password.
    if (!in || !std::getline(in, line)) {
      wipe(line);
      *error = "cannot read the password file " + options.file;
      return false;
    }
    const bool parsed = parse_password(line, "--password-file", out, error);
    wipe(line);
    return parsed;
  }
  // A variable set to an empty string counts as unset and leads to the zero password.
  if (const char* variable = std::getenv(kPasswordVariable); variable && *variable) {
    return parse_password(variable, kPasswordVariable, out, error);
  }
  std::fill(out, out + kPasswordSize, std::uint8_t{0});
  return true;
}

}  // namespace quorlin::cli

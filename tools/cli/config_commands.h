// quorlin config get and set: the reader's settings, one getter or setter
// of the library per row.
#ifndef QUORLIN_TOOLS_CLI_CONFIG_COMMANDS_H_
#define QUORLIN_TOOLS_CLI_CONFIG_COMMANDS_H_

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/cli/connection.h"
#include "tools/cli/output.h"

namespace quorlin::cli {

// Prints the reader information and every getter of an open link, as text
// or as one JSON object. ResultOk, or the first failing result (every
// getter is still tried and printed).
int print_configuration(Connection& connection, const OutputOptions& output);

// What `config set` tells the user after a setting: lines of text, and
// the same as JSON keys.
struct SettingNotes {
  std::vector<std::string> lines;
  nlohmann::json data = nlohmann::json::object();
};

// Applies one setting of `config set` (its byte values, in order) on an
// open link, with what the user needs next in *notes (on a failure, advice
// on it where there is any). ResultOk or the result.
int apply_setting(Connection& connection, const char* key, const std::vector<std::uint8_t>& values,
                  SettingNotes* notes);

// The demo's part, on the serial link of options: the baud rate switched on
// the pty and back, then the configuration read. An exit code.
int demo_configuration(const ConnectionOptions& options);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_CONFIG_COMMANDS_H_

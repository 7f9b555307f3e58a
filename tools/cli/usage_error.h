// Every usage error that echoes what was typed goes through here, so that
// no part of a password reaches a terminal. The value of --password is
// never shown; on the command line of a verb that takes a password, no
// token that could be one (or a piece of one: hex digits, with the
// separators a hex argument may carry) is shown either, since a password
// typed in the wrong place, or split by a space, is still a password.
#ifndef QUORLIN_TOOLS_CLI_USAGE_ERROR_H_
#define QUORLIN_TOOLS_CLI_USAGE_ERROR_H_

#include <string>

namespace CLI {
class App;
}  // namespace CLI

namespace quorlin::cli {

// What stands in a message for a hidden token.
inline constexpr const char* kHiddenToken = "<hidden>";

// Notes the command line before it is parsed: which tokens are secrets or
// could be, by the verb it chooses.
void screen_command_line(const CLI::App& app, int argc, const char* const* argv);

// The token as a usage message may show it: itself, or kHiddenToken.
std::string shown_argument(const std::string& token);

// The message with every token of the command line that may not be shown
// replaced by kHiddenToken.
std::string screened(const std::string& message);

// Makes the app's parse errors (and those of the verbs added after this)
// print screened.
void screen_parse_errors(CLI::App& app);

// Overwrites the value of every --password in argv, so that the process
// list shows it no longer than the parse took.
void blank_password_arguments(int argc, char** argv);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_USAGE_ERROR_H_

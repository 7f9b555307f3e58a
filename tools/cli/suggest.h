// A mistyped verb or setting key is named, with the nearest one the tool
// knows: "unknown command 'invntory'; did you mean 'inventory'?".
#ifndef QUORLIN_TOOLS_CLI_SUGGEST_H_
#define QUORLIN_TOOLS_CLI_SUGGEST_H_

#include <optional>
#include <string>
#include <vector>

namespace CLI {
class App;
}  // namespace CLI

namespace quorlin::cli {

// The candidate nearest to name by edits, when it is near enough to be
// what was meant.
std::optional<std::string> nearest(const std::string& name,
                                   const std::vector<std::string>& candidates);

// The message for the first word of argv that stands where a verb (or a
// key of config set) must and names none; nothing when every one does.
std::optional<std::string> unknown_command(const CLI::App& app, int argc, const char* const* argv);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_SUGGEST_H_

#include "tools/cli/verb_help.h"

#include <CLI/CLI.hpp>
#include <string>

namespace quorlin::cli {
namespace {

constexpr char kHeading[] = "Connection and output (before or after the command):\n";

// The tool's options, formatted as "quorlin --help" formats them (CLI11's
// own formatter); --help and --version are the verb's own.
std::string tool_options(const CLI::App& tool) {
  const CLI::Formatter formatter;
  std::string text = kHeading;
  for (const CLI::Option* option : tool.get_options()) {
    if (option == tool.get_help_ptr() || option == tool.get_version_ptr()) continue;
    text += formatter.make_option(option, false);
  }
  return text;
}

void add_footers(CLI::App& app, const CLI::App& tool) {
  for (CLI::App* verb : app.get_subcommands([](CLI::App*) { return true; })) {
    verb->footer([&tool] { return tool_options(tool); });
    add_footers(*verb, tool);
  }
}

}  // namespace

void show_tool_options_in_verb_help(CLI::App& app) {
  add_footers(app, app);
}

}  // namespace quorlin::cli

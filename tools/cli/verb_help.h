// Each verb's --help also lists the options that belong to the tool as a
// whole (the connection, --json, --trace), which may stand before or after
// the verb: a technician reading "quorlin inventory --help" sees how to
// reach the reader without going back to "quorlin --help".
#ifndef QUORLIN_TOOLS_CLI_VERB_HELP_H_
#define QUORLIN_TOOLS_CLI_VERB_HELP_H_

namespace CLI {
class App;
}

namespace quorlin::cli {

// For every verb of app, at any depth, once they are all added: a footer
// of app's own options as app's --help shows them, before the exit codes.
void show_tool_options_in_verb_help(CLI::App& app);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_VERB_HELP_H_

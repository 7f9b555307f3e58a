// How each family of the quorlin tool adds its subcommands: it adds them to
// the app and, from the callback of the one the user chose, sets the action
// that main runs after parsing. Each family keeps its options in its own
// file.
#ifndef QUORLIN_TOOLS_CLI_VERBS_H_
#define QUORLIN_TOOLS_CLI_VERBS_H_

#include <functional>

#include "tools/cli/connection.h"

namespace CLI {
class App;
}

namespace quorlin::cli {

// The chosen subcommand's work; its result is the exit code.
using Action = std::function<int()>;

struct Verbs {
  CLI::App& app;
  const ConnectionOptions& connection;
  Action& action;
};

// info and demo.
void add_reader_verbs(Verbs& verbs);
// inventory, read, write.
void add_gen2_verbs(Verbs& verbs);
// Reader configuration: config get|set, listen, tag-buffer.
void add_config_verbs(Verbs& verbs);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_VERBS_H_

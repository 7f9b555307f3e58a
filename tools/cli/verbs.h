// How each family of the quorlin tool adds its verbs: add_verb, once per
// verb, with the work to run when the user chooses it. Each family keeps its
// options in its own file, in shared_ptrs that its work captures. The work
// opens its reader through tools/cli/reader_session.h, prints its data with
// print (tools/cli/output.h), so that --json holds for it, and returns one
// of the exit codes there.
#ifndef QUORLIN_TOOLS_CLI_VERBS_H_
#define QUORLIN_TOOLS_CLI_VERBS_H_

#include <functional>
#include <string>

#include "tools/cli/connection.h"
#include "tools/cli/output.h"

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
  // --json and --trace; print data through print() of tools/cli/output.h.
  const OutputOptions& output;
};

// Adds the verb name under parent (the app or a verb group); when the user
// chooses it, run becomes the action that main runs after parsing. Its
// options are added to the verb it returns.
CLI::App* add_verb(Verbs& verbs, CLI::App& parent, const std::string& name,
                   const std::string& description, Action run);

// info, demo and scan.
void add_reader_verbs(Verbs& verbs);
void add_scan_verb(Verbs& verbs);
// inventory, read, write.
void add_gen2_verbs(Verbs& verbs);
// 6b inventory, read, write, lock, locks.
void add_iso6b_verbs(Verbs& verbs);
// Calibration and factory test: cal ..., selftest, test-freq, rf-output,
// flash-commit.
void add_calibration_verbs(Verbs& verbs);
// AT mode and raw frames: at, at-mode, send.
void add_passthrough_verbs(Verbs& verbs);
// Reader configuration: config get|set, listen, tag-buffer.
void add_config_verbs(Verbs& verbs);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_VERBS_H_

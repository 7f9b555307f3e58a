// How each family of the quorlin tool adds its subcommands: it adds them to
// the app and, from the callback of the one the user chose, sets the action
// that main runs after parsing. Each family keeps its options in its own
// file. An action opens its reader with open_reader (tools/cli/open_reader.h),
// prints its data with print (tools/cli/output.h), so that --json holds for
// it, and returns one of the exit codes there.
#ifndef QUORLIN_TOOLS_CLI_VERBS_H_
#define QUORLIN_TOOLS_CLI_VERBS_H_

#include <functional>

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

// info and demo.
void add_reader_verbs(Verbs& verbs);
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

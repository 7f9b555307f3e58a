// quorlin inventory --watch: inventories until Ctrl-C, --count rounds or
// --duration seconds, printing each tag once, when first seen.
#ifndef QUORLIN_TOOLS_CLI_INVENTORY_WATCH_H_
#define QUORLIN_TOOLS_CLI_INVENTORY_WATCH_H_

#include "tools/cli/commands.h"
#include "tools/cli/output.h"

namespace quorlin::cli {

struct WatchOptions {
  bool watch = false;
  long count = 0;         // rounds; 0: no limit
  double duration = 0.0;  // seconds; 0: no limit
};

// On a terminal a status line keeps the unique tags, rounds and failed
// rounds; otherwise (or with --json) each newly seen tag is one line with
// its EPC, first-seen time and read count. A failed round is counted and
// the watch goes on. kExitOk, or kExitFailed when no round succeeded.
int run_watch(Connection& connection, const InventoryTarget& target, const WatchOptions& watch,
              const OutputOptions& output);

// What a failed inventory means to a person: the result's text, or that
// the reply outgrew the reply buffer.
std::string inventory_failure(int result);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_INVENTORY_WATCH_H_

// quorlin inventory --watch: inventories until Ctrl-C, --count rounds,
// --duration seconds or the output closing, with each tag's reads.
#ifndef QUORLIN_TOOLS_CLI_INVENTORY_WATCH_H_
#define QUORLIN_TOOLS_CLI_INVENTORY_WATCH_H_

#include "tools/cli/commands.h"
#include "tools/cli/output.h"
#include "tools/common/split_inventory.h"

namespace quorlin::cli {

struct WatchOptions {
  bool watch = false;
  long count = 0;         // rounds; 0: no limit
  double duration = 0.0;  // seconds; 0: no limit
};

// On a terminal a table keeps each tag's reads, first and last seen, under
// a status line of the unique tags, rounds and failed rounds; otherwise (or
// with --json) a tag gets a line with its EPC, reads, first and last seen
// when first seen, and again each second while it is read again. A failed
// round is counted and the watch goes on; it ends when its output closes.
// kExitOk, or kExitFailed when no round succeeded.
int run_watch(Connection& connection, const InventoryTarget& target, const WatchOptions& watch,
              const OutputOptions& output);

// What a failed inventory means to a person: the result's text, or that
// the reply outgrew the reply buffer and splitting could not divide it.
std::string inventory_failure(int result, const tools::SplitSummary& split = {});

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_INVENTORY_WATCH_H_

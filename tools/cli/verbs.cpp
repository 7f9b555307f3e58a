/*
 * Adds a CLI11 subcommand whose callback stores its work in the shared action instead of running
 * it.
 */
#include "tools/cli/verbs.h"

#include <CLI/CLI.hpp>
#include <utility>

namespace quorlin::cli {

CLI::App* add_verb(Verbs& verbs, CLI::App& parent, const std::string& name,
                   const std::string& description, Action run) {
  CLI::App* verb = parent.add_subcommand(name, description);
  // The lambda refers to the Action itself, which must outlive the parse; the Verbs struct need
  // not.
  verb->callback([&action = verbs.action, run = std::move(run)] { action = run; });
  return verb;
}

}  // namespace quorlin::cli

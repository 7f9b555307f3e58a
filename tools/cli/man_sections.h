// What quorlin's man page says beyond its options and commands: the
// environment, the defaults file and the exit codes.
#ifndef QUORLIN_TOOLS_CLI_MAN_SECTIONS_H_
#define QUORLIN_TOOLS_CLI_MAN_SECTIONS_H_

#include <vector>

#include "tools/common/cli_docs.h"

namespace quorlin::cli {

std::vector<tools::ManSection> man_sections();

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_MAN_SECTIONS_H_

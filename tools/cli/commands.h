// The quorlin tool's subcommands.
#ifndef QUORLIN_TOOLS_CLI_COMMANDS_H_
#define QUORLIN_TOOLS_CLI_COMMANDS_H_

#include <cstdio>

#include "tools/cli/connection.h"

namespace quorlin::cli {

// Prints the reader information of an open link; a result code.
int print_information(Connection& connection, std::FILE* out);

int run_info(const ConnectionOptions& options);
int run_demo();

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_COMMANDS_H_

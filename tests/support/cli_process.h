// The quorlin tool as a child process: run to its end, its output caught.
#ifndef QUORLIN_TESTS_SUPPORT_CLI_PROCESS_H_
#define QUORLIN_TESTS_SUPPORT_CLI_PROCESS_H_

#include <optional>
#include <string>
#include <vector>

namespace quorlin::test {

struct CliRun {
  int exit_code = -1;
  std::string output;  // stdout and stderr together
};

// Runs quorlin with these arguments, with QUORLIN_PASSWORD set to
// password_variable when given and unset otherwise.
CliRun run_cli(const std::vector<std::string>& args,
               const std::optional<std::string>& password_variable = std::nullopt);

}  // namespace quorlin::test

#endif  // QUORLIN_TESTS_SUPPORT_CLI_PROCESS_H_

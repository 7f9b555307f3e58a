/*
 * Runs the command-line tool once and returns its exit code with everything it printed. stdout and
 * stderr share one pipe, so their text stays in the order it was written. run_cli prepares the
 * argument and environment arrays, spawns the tool, reads the pipe until it closes and only then
 * waits for the exit.
 */
#include "tests/support/cli_process.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "tests/support/emulator.h"

extern char** environ;

namespace quorlin::test {
namespace {

constexpr const char* kPasswordVariable = "QUORLIN_PASSWORD";

std::vector<std::string> environment(const std::optional<std::string>& password_variable) {
  std::vector<std::string> all;
  const std::string prefix = std::string(kPasswordVariable) + "=";
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // An inherited value is dropped, so the tool sees the variable only when the caller gives one.
    if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) all.emplace_back(*entry);
  }
  if (password_variable) all.push_back(prefix + *password_variable);
  return all;
}

// The result points into strings, which must stay alive and unchanged until posix_spawn returns.
// The closing null ends argv and envp.
std::vector<char*> pointers(std::vector<std::string>& strings) {
  std::vector<char*> out;
  for (std::string& s : strings) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

}  // namespace

CliRun run_cli(const std::vector<std::string>& args,
               const std::optional<std::string>& password_variable) {
  CliRun run;
  int out[2];
  if (pipe(out) != 0) return run;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> argv_strings = program_command(QUORLIN_CLI_PATH);
  argv_strings.insert(argv_strings.end(), args.begin(), args.end());
  std::vector<std::string> env_strings = environment(password_variable);
  std::vector<char*> argv = pointers(argv_strings);
  std::vector<char*> envp = pointers(env_strings);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, argv_strings.front().c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // While this write end stays open, read would never report the end of the output.
  close(out[1]);
  if (spawned == 0) {
    char buffer[4096];
    ssize_t n = 0;
    // Reading comes before waitpid because a tool that fills the pipe blocks until someone reads
    // it.
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) {
      run.output.append(buffer, static_cast<std::size_t>(n));
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Death by a signal gives -1.
    run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  close(out[0]);
  return run;
}

}  // namespace quorlin::test

/*
 * Runs a program to its end under a time limit, with stdout and stderr kept apart. run_program and
 * run_built differ only in how the command line begins; run_command does the rest. It polls both
 * pipes together, so a program that fills one while the other is silent can't block for good. The
 * exit is collected after both pipes have closed.
 */
#include "tests/support/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <utility>

#include "tests/support/emulator.h"

extern char** environ;

namespace quorlin::test {

namespace {

Ran run_command(std::vector<std::string> all, int timeout_ms) {
  Ran ran;
  int out[2];
  int err[2];
  // Close-on-exec keeps the pipe ends out of the child. The dup2 copies lose that flag, so it
  // holds only its stdout and stderr.
  if (pipe2(out, O_CLOEXEC) != 0) return ran;
  if (pipe2(err, O_CLOEXEC) != 0) {
    close(out[0]);
    close(out[1]);
    return ran;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, all.front().c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  close(err[1]);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* into[2] = {&ran.out, &ran.err};
  // If the spawn failed the loop is skipped, and the read ends are closed further down.
  int open_pipes = spawned == 0 ? 2 : 0;
  bool killed = false;
  while (open_pipes > 0) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // After the kill the loop goes on, to collect what is still in the pipes.
    if (left.count() <= 0 && !killed) {
      kill(pid, SIGKILL);
      killed = true;
    }
    // Past the deadline left is negative, which poll would take as no time limit, hence the fixed
    // 1000 ms.
    poll(fds, 2, killed ? 1000 : static_cast<int>(left.count()));
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        into[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        // poll ignores a negative descriptor, so the other pipe can be read on alone.
        fds[i].fd = -1;
        --open_pipes;
      }
    }
  }
  for (const pollfd& p : fds) {
    if (p.fd >= 0) close(p.fd);
  }
  if (spawned != 0) return ran;
  int status = 0;
  waitpid(pid, &status, 0);
  // A killed program keeps the default -1, along with the output gathered so far.
  if (!killed && WIFEXITED(status)) ran.exit_code = WEXITSTATUS(status);
  return ran;
}

}  // namespace

Ran run_program(const std::string& path, const std::vector<std::string>& args, int timeout_ms) {
  std::vector<std::string> all{path};
  all.insert(all.end(), args.begin(), args.end());
  return run_command(std::move(all), timeout_ms);
}

Ran run_built(const std::string& path, const std::vector<std::string>& args, int timeout_ms) {
  // In a cross-build the emulator's words come first, so posix_spawn starts the emulator and path
  // becomes its argument.
  std::vector<std::string> all = program_command(path);
  all.insert(all.end(), args.begin(), args.end());
  return run_command(std::move(all), timeout_ms);
}

}  // namespace quorlin::test

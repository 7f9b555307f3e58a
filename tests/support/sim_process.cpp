/*
 * Launches the simulator with its standard output on a pipe and reads its announcements until it
 * says ready. The pid that start stores is what send_signal and stop act on, and -1 stands for no
 * child.
 */
#include "tests/support/sim_process.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "tests/support/emulator.h"

extern char** environ;

namespace quorlin::test {

bool SimProcess::start(const std::vector<std::string>& args) {
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> all = program_command(QUORLIN_SIM_PATH);
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of all, which must stay unchanged until the spawn has
  // returned.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int spawned =
      posix_spawn(&pid_, all.front().c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end still open, fgets would never see end of file if the child exits
  // early.
  close(out[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(out[0]);
    return false;
  }
  // Read its announcements until "ready" (or until it exits).
  FILE* lines = fdopen(out[0], "r");
  char line[512];
  bool ready = false;
  while (!ready && std::fgets(line, sizeof line, lines) != nullptr) {
    line[std::strcspn(line, "\n")] = '\0';
    if (std::strncmp(line, "pty ", 4) == 0) pty_ = line + 4;
    if (std::strncmp(line, "tcp ", 4) == 0) tcp_port_ = std::atoi(line + 4);
    if (std::strncmp(line, "usb ", 4) == 0) usb_.push_back(line + 4);
    if (std::strncmp(line, "control ", 8) == 0) control_port_ = std::atoi(line + 8);
    ready = std::strcmp(line, "ready") == 0;
  }
  std::fclose(lines);
  // A false result here leaves pid_ set, so stop still reaps the child.
  return ready;
}

bool SimProcess::send_signal(int number) const {
  return pid_ > 0 && kill(pid_, number) == 0;
}

int SimProcess::stop() {
  // Lets the destructor follow an explicit stop; kill with -1 would signal every process it may
  // reach.
  if (pid_ < 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

}  // namespace quorlin::test

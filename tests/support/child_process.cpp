/*
 * Runs a program as a child of the test and collects its output line by line, with helpers for
 * waiting, loopback ports and temporary folders. A start forks the child and leaves one thread
 * reading each of its two pipes; those threads fill out_ and err_ under mutex_, so a test can look
 * at the lines while the child runs. A positive pid_ means a child not yet waited for. Whichever
 * of running() and stop() sees it end sets pid_ to -1 and keeps the outcome in status_.
 */
#include "tests/support/child_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "tests/support/emulator.h"

extern char** environ;

namespace quorlin::test {

// The reader threads use this object, so they must be joined before its members go. Killing the
// child first closes its pipe ends, which is what lets the threads finish.
ChildProcess::~ChildProcess() {
  if (pid_ > 0) stop(SIGKILL);
  if (out_thread_.joinable()) out_thread_.join();
  if (err_thread_.joinable()) err_thread_.join();
}

// True means that the fork worked, not that the program ran: if exec fails, the child exits with
// 127 and the caller learns it from the status.
bool ChildProcess::start(const std::string& path, const std::vector<std::string>& args,
                         const std::vector<std::string>& extra_env) {
  int out[2];
  int err[2];
  if (pipe(out) != 0) return false;
  if (pipe(err) != 0) {
    close(out[0]);
    close(out[1]);
    return false;
  }
  std::vector<std::string> all{path};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv and envp point into the strings of all and env_text, which must not change before the
  // fork.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) env_text.emplace_back(*e);
  env_text.insert(env_text.end(), extra_env.begin(), extra_env.end());
  std::vector<char*> envp;
  for (std::string& e : env_text) envp.push_back(e.data());
  envp.push_back(nullptr);
  // fork and exec rather than posix_spawn, for the one thing spawn cannot
  // ask: that the child dies with the test, even when the test crashes.
  const pid_t parent = getpid();
  pid_ = fork();
  if (pid_ == 0) {
    // Only async-signal-safe calls from here to exec.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // A parent that died before prctl took effect would send no signal, so the child checks that
    // it still has the same one.
    if (getppid() != parent) _exit(127);
    const int in = open("/dev/null", O_RDONLY);
    dup2(in, STDIN_FILENO);
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    close(out[0]);
    close(err[0]);
    execve(path.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  // The parent must give up its write ends, or the readers would never see the end of the output.
  close(out[1]);
  close(err[1]);
  if (pid_ < 0) {
    pid_ = -1;
    close(out[0]);
    close(err[0]);
    return false;
  }
  // Assigning to a thread that is still joinable ends the program, so an earlier child's readers
  // must have been joined before another start.
  out_thread_ = std::thread([this, fd = out[0]] { gather(fd, &out_); });
  err_thread_ = std::thread([this, fd = err[0]] { gather(fd, &err_); });
  return true;
}

bool ChildProcess::start_built(const std::string& path, const std::vector<std::string>& args,
                               const std::vector<std::string>& extra_env) {
  // The command's first word is the program and the rest go before args: {A, B} with args {C} runs
  // A with B and C.
  std::vector<std::string> command = program_command(path);
  command.insert(command.end(), args.begin(), args.end());
  const std::string program = command.front();
  command.erase(command.begin());
  return start(program, command, extra_env);
}

// A read can end anywhere in a line, so the tail waits in partial: "ab\ncd" and then "e\n" give
// "ab" and "cde". Text left without a newline at the end still becomes a line.
void ChildProcess::gather(int fd, std::vector<std::string>* lines) {
  std::string partial;
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) break;
    partial.append(buffer, static_cast<std::size_t>(got));
    std::size_t end;
    while ((end = partial.find('\n')) != std::string::npos) {
      std::lock_guard lock(mutex_);
      lines->push_back(partial.substr(0, end));
      partial.erase(0, end + 1);
    }
  }
  if (!partial.empty()) {
    std::lock_guard lock(mutex_);
    lines->push_back(partial);
  }
  close(fd);
}

bool ChildProcess::running() {
  if (pid_ <= 0) return false;
  int status = 0;
  if (waitpid(pid_, &status, WNOHANG) == pid_) {
    status_ = status;
    // Once waited for, the pid may be given to another process, so it must not be signalled again.
    pid_ = -1;
    return false;
  }
  return true;
}

// Returns the raw wait status, or -1 if the child outlived the timeout and had to be killed. With
// no child left, it returns the stored status and sends nothing.
int ChildProcess::stop(int signal_number, std::chrono::milliseconds timeout) {
  if (pid_ <= 0) return status_;
  kill(pid_, signal_number);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  while (waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      // The readers are not joined on this path, so lines may still arrive; the destructor joins
      // them.
      pid_ = -1;
      status_ = -1;
      return -1;
    }
    usleep(5000);
  }
  pid_ = -1;
  status_ = status;
  // Its pipes end with it (unless it left children holding them).
  if (out_thread_.joinable()) out_thread_.join();
  if (err_thread_.joinable()) err_thread_.join();
  return status_;
}

std::vector<std::string> ChildProcess::out_lines() const {
  std::lock_guard lock(mutex_);
  return out_;
}

std::vector<std::string> ChildProcess::err_lines() const {
  std::lock_guard lock(mutex_);
  return err_;
}

std::string ChildProcess::err_text() const {
  std::string text;
  for (const std::string& line : err_lines()) text += line + "\n";
  return text;
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is tried before the clock, so even a zero timeout checks it once.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    usleep(10000);
  }
  return true;
}

int free_loopback_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
  }
  // Closing the socket gives the port up again, so the number is found but not reserved. It is -1
  // if bind failed.
  close(fd);
  return port;
}

bool accepts_connections(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  // This is a real connection, closed at once: the server sees a client come and go.
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

std::string make_temp_dir(const std::string& stem) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/" + stem + "-XXXXXX";
  // Failure gives an empty string, which remove_tree passes over.
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

void remove_tree(const std::string& dir) {
  std::error_code ignored;
  if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
}

}  // namespace quorlin::test

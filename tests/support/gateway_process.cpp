/*
 * Runs the gateway in a private temporary folder and turns its stdout into a growing list of JSON
 * values. start writes the configuration, spawns the program and hands the pipe to a reader
 * thread, which appends to lines_ under mutex_ and wakes wait_for. stderr goes to a file in the
 * same folder. stop ends the process first and joins the thread after, and the destructor calls it
 * before removing the files.
 */
#include "tests/support/gateway_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/support/emulator.h"

extern char** environ;

namespace quorlin::test {

GatewayProcess::~GatewayProcess() {
  stop();
  if (!folder_.empty()) {
    // Both files go first, since rmdir removes only an empty folder.
    std::remove(config_path_.c_str());
    std::remove(err_path_.c_str());
    rmdir(folder_.c_str());
  }
}

bool GatewayProcess::rewrite(const std::string& config) {
  std::ofstream file(config_path_, std::ios::trunc);
  file << config;
  return static_cast<bool>(file);
}

bool GatewayProcess::start(const std::string& config) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quorlin-gateway-test.XXXXXX";
  // mkdtemp replaces the X's in pattern itself, so pattern holds the real folder name afterwards.
  if (mkdtemp(pattern.data()) == nullptr) return false;
  folder_ = pattern;
  config_path_ = folder_ + "/gateway.toml";
  err_path_ = folder_ + "/stderr.log";
  if (!rewrite(config)) return false;
  int out[2];
  if (pipe(out) != 0) return false;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_path_.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> all = program_command(QUORLIN_GATEWAY_PATH);
  all.insert(all.end(), {"--config", config_path_, "--log-level", "debug"});
  std::vector<char*> argv;
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  const int spawned =
      posix_spawn(&pid_, all.front().c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With this copy closed, the reader sees the end of the pipe once the gateway's side closes.
  close(out[1]);
  if (spawned != 0) {
    pid_ = -1;
    close(out[0]);
    return false;
  }
  reader_ = std::thread([this, fd = out[0]] { read_lines(fd); });
  return true;
}

void GatewayProcess::read_lines(int fd) {
  // The stream takes over fd, so the fclose below closes the pipe as well.
  FILE* in = fdopen(fd, "r");
  char* line = nullptr;
  std::size_t size = 0;
  while (getline(&line, &size, in) > 0) {
    // With exceptions off, bad input gives a discarded value. The line is then kept as text:
    // "oops" is stored as {"unparsed": "oops\n"}, its newline included.
    nlohmann::json json = nlohmann::json::parse(line, nullptr, false);
    const std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(json.is_discarded() ? nlohmann::json{{"unparsed", line}} : json);
    changed_.notify_all();
  }
  std::free(line);
  std::fclose(in);
}

bool GatewayProcess::wait_for(const std::function<bool(const nlohmann::json&)>& match,
                              std::chrono::milliseconds timeout) {
  std::unique_lock<std::mutex> lock(mutex_);
  // The search begins with lines that came before the call. seen lives across wake-ups, so each
  // line is tested once. match runs with mutex_ held and must not call lines(), which would lock
  // it again.
  std::size_t seen = 0;
  return changed_.wait_for(lock, timeout, [&] {
    for (; seen < lines_.size(); ++seen) {
      if (match(lines_[seen])) return true;
    }
    return false;
  });
}

std::vector<nlohmann::json> GatewayProcess::lines() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

bool GatewayProcess::send_signal(int number) const {
  // The test on pid_ matters: kill with -1 would signal every process the user may reach.
  return pid_ > 0 && kill(pid_, number) == 0;
}

// Returns the raw wait status, not the exit code: on Linux an exit with 3 comes back as 768, to be
// read with WEXITSTATUS.
int GatewayProcess::stop(std::chrono::milliseconds bound) {
  if (pid_ < 0) return -1;
  kill(pid_, SIGTERM);
  int status = 0;
  int result = -1;
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      result = status;
      break;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &status, 0);
      break;
    }
    usleep(10000);  // polling the child's exit, not waiting for a result
  }
  // A second stop, such as the destructor's, now returns at once and can't signal a pid that was
  // reused.
  pid_ = -1;
  if (reader_.joinable()) reader_.join();
  return result;
}

std::string field_control(int port, const std::string& command) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (fd >= 0) close(fd);
    return "no control";
  }
  // The newline ends the command. MSG_NOSIGNAL makes a closed peer an error from send instead of a
  // SIGPIPE that would end the test.
  const std::string line = command + "\n";
  (void)!send(fd, line.data(), line.size(), MSG_NOSIGNAL);
  // Read byte by byte up to the newline, which is left out, or until the peer closes.
  std::string answer;
  char c = 0;
  while (recv(fd, &c, 1, 0) == 1 && c != '\n') answer.push_back(c);
  close(fd);
  return answer;
}

}  // namespace quorlin::test

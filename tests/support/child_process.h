// A program run beside a test: started with its arguments, its stdout and
// stderr gathered line by line as they come, signalled and waited for by
// its pid. The broker, the subscribers and the gateway of the MQTT tests.
#ifndef QUORLIN_TESTS_SUPPORT_CHILD_PROCESS_H_
#define QUORLIN_TESTS_SUPPORT_CHILD_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quorlin::test {

class ChildProcess {
 public:
  ChildProcess() = default;
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;
  // SIGKILL if still running, then waits.
  ~ChildProcess();

  // Starts path (a full path) with args; false if it could not start. The
  // child is killed when the test process ends, however it ends.
  bool start(const std::string& path, const std::vector<std::string>& args,
             const std::vector<std::string>& extra_env = {});
  // The same for one of this build's programs, under the emulator in a
  // cross-build (support/emulator.h); path is the host's own otherwise.
  bool start_built(const std::string& path, const std::vector<std::string>& args,
                   const std::vector<std::string>& extra_env = {});
  bool running();
  // Sends the signal and waits for the exit, at most timeout; the wait
  // status, or -1 if it did not end (it is then killed).
  int stop(int signal_number, std::chrono::milliseconds timeout = std::chrono::seconds(10));
  pid_t pid() const { return pid_; }

  std::vector<std::string> out_lines() const;
  std::vector<std::string> err_lines() const;
  std::string err_text() const;

 private:
  void gather(int fd, std::vector<std::string>* lines);

  pid_t pid_ = -1;
  int status_ = -1;
  mutable std::mutex mutex_;
  std::vector<std::string> out_;
  std::vector<std::string> err_;
  std::thread out_thread_;
  std::thread err_thread_;
};

// Polls condition every 10 ms until it holds or timeout passes.
bool wait_until(const std::function<bool()>& condition,
                std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A TCP port on 127.0.0.1 free a moment ago.
int free_loopback_port();
// Whether something accepts TCP on 127.0.0.1:port.
bool accepts_connections(int port);
// A new empty folder under TMPDIR (or /tmp); removed by remove_tree.
std::string make_temp_dir(const std::string& stem);
void remove_tree(const std::string& dir);

}  // namespace quorlin::test

#endif  // QUORLIN_TESTS_SUPPORT_CHILD_PROCESS_H_

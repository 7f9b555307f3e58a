// quorlin-gateway as a child process: its configuration written to a file
// under TMPDIR, its stdout read line by line as JSON, waited on by
// condition (never by sleeping), and stopped by its pid.
#ifndef QUORLIN_TESTS_SUPPORT_GATEWAY_PROCESS_H_
#define QUORLIN_TESTS_SUPPORT_GATEWAY_PROCESS_H_

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

namespace quorlin::test {

class GatewayProcess {
 public:
  ~GatewayProcess();
  // Writes config to a file and starts the gateway on it; false if it
  // could not be started.
  bool start(const std::string& config);
  // Rewrites the file (for a SIGHUP).
  bool rewrite(const std::string& config);
  bool send_signal(int number) const;
  // SIGTERM, then waits at most bound for the exit; its exit status, or -1
  // when it had to be killed.
  int stop(std::chrono::milliseconds bound = std::chrono::milliseconds(15000));
  // Waits until some line satisfies match; false after timeout.
  bool wait_for(const std::function<bool(const nlohmann::json&)>& match,
                std::chrono::milliseconds timeout);
  // Every line so far.
  std::vector<nlohmann::json> lines();
  const std::string& stderr_path() const { return err_path_; }

 private:
  void read_lines(int fd);

  pid_t pid_ = -1;
  std::string folder_;
  std::string config_path_;
  std::string err_path_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<nlohmann::json> lines_;
  std::thread reader_;
};

// One command to a simulator's field control; its answer line.
std::string field_control(int port, const std::string& command);

}  // namespace quorlin::test

#endif  // QUORLIN_TESTS_SUPPORT_GATEWAY_PROCESS_H_

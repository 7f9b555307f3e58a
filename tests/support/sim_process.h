// quorlin-sim as a child process: started, waited for until it says
// "ready", and stopped by its pid.
#ifndef QUORLIN_TESTS_SUPPORT_SIM_PROCESS_H_
#define QUORLIN_TESTS_SUPPORT_SIM_PROCESS_H_

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorlin::test {

class SimProcess {
 public:
  // Starts quorlin-sim with these arguments; false if it did not get ready.
  bool start(const std::vector<std::string>& args);
  // SIGTERM, then waits for it; its exit status.
  int stop();
  // Sends it a signal (SIGUSR1 resets the simulated reader); false if it
  // is not running.
  bool send_signal(int number) const;
  ~SimProcess() { stop(); }

  const std::string& pty() const { return pty_; }
  int tcp_port() const { return tcp_port_; }
  // The field control's port, when started with --control.
  int control_port() const { return control_port_; }
  const std::vector<std::string>& usb() const { return usb_; }

 private:
  pid_t pid_ = -1;
  std::string pty_;
  int tcp_port_ = -1;
  int control_port_ = -1;
  std::vector<std::string> usb_;
};

}  // namespace quorlin::test

#endif  // QUORLIN_TESTS_SUPPORT_SIM_PROCESS_H_

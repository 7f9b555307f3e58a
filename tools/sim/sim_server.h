// Serves a ReaderModel on a pty and/or a TCP port on 127.0.0.1, in real
// time, from one thread.
#ifndef QUORLIN_TOOLS_SIM_SIM_SERVER_H_
#define QUORLIN_TOOLS_SIM_SIM_SERVER_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/sim/reader_model.h"

namespace quorlin::sim {

struct ServerOptions {
  bool pty = false;
  std::string link;                  // also make a symlink to the pty here
  std::optional<std::uint16_t> tcp;  // 0 for any free port
};

class SimServer {
 public:
  SimServer(ReaderModel& model, ServerOptions options);
  ~SimServer();
  SimServer(const SimServer&) = delete;
  SimServer& operator=(const SimServer&) = delete;

  // Creates the pty and the listening socket. False with *error set.
  bool open(std::string* error);
  const std::string& pty_path() const { return pty_path_; }
  std::uint16_t tcp_port() const { return tcp_port_; }

  // Serves until stop(); run() on this thread, or start() for a thread.
  void run();
  void start();
  // Safe from any thread and from a signal handler.
  void stop();
  void join();

  // Runs f on the model while the server is not using it.
  void with_model(const std::function<void(ReaderModel&)>& f);

 private:
  struct Connection {
    RequestParser parser;
  };
  struct Pending {
    std::uint64_t due_ms;
    int fd;
    Bytes bytes;
  };
  bool open_pty(std::string* error);
  bool open_tcp(std::string* error);
  void on_readable(int fd);
  void accept_client();
  void drop(int fd);
  void flush_due(std::uint64_t now);
  int poll_timeout(std::uint64_t now) const;

  ReaderModel& model_;
  std::mutex model_mutex_;
  ServerOptions options_;
  int pty_master_ = -1;
  int pty_keeper_ = -1;  // our own slave descriptor: keeps the pty up between opens
  std::string pty_path_;
  int listener_ = -1;
  std::uint16_t tcp_port_ = 0;
  int wake_[2] = {-1, -1};
  std::map<int, Connection> connections_;
  std::vector<Pending> pending_;
  std::thread thread_;
};

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_SIM_SERVER_H_

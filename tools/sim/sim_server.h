// Serves a ReaderModel on a pty, a TCP port on 127.0.0.1 and/or USB driver
// sockets, in real time, from one thread. Once started, the model is the
// server thread's alone.
#ifndef QUORLIN_TOOLS_SIM_SIM_SERVER_H_
#define QUORLIN_TOOLS_SIM_SIM_SERVER_H_

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/sim/reader_model.h"
#include "tools/sim/usb_driver.h"

namespace quorlin::sim {

struct ServerOptions {
  bool pty = false;
  std::string link;                  // also make a symlink to the pty here
  std::optional<std::uint16_t> tcp;  // 0 for any free port
  // The loopback address TCP listens on, so that several simulated readers
  // can share one port number as readers at a site do.
  std::string tcp_host = "127.0.0.1";
  std::string usb;    // folder for reader interface sockets
  int usb_count = 1;  // readers published there
  std::map<std::uint32_t, UsbFault> usb_faults;
  // Called on the server thread each time it wakes, before it answers, and
  // again once it has answered but before the replies go out: where a change
  // of the field from outside is applied, and where what a request did to the
  // field (a kill) is known outside before its reply is.
  std::function<void(ReaderModel&)> on_turn;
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
  const std::vector<std::string>& usb_paths() const { return usb_paths_; }
  std::uint16_t tcp_port() const { return tcp_port_; }

  // Serves until stop(); run() on this thread, or start() for a thread.
  void run();
  void start();
  // open(), then start(); false with *error set when it cannot open.
  bool launch(std::string* error);
  // Safe from any thread and from a signal handler.
  void stop();
  void join();

 private:
  struct Connection {
    RequestParser parser;
    std::unique_ptr<UsbDriver> usb;  // set on a USB driver connection
  };
  struct Pending {
    std::uint64_t due_ms;
    int fd;
    Bytes bytes;
    bool to_usb_buffer = false;  // into the driver's buffer, not onto the fd
  };
  bool open_pty(std::string* error);
  bool open_tcp(std::string* error);
  bool open_usb(std::string* error);
  void accept_usb(int listener);
  void on_usb_bytes(int fd, const std::uint8_t* data, std::size_t length);
  void on_readable(int fd);
  void accept_client();
  void drop(int fd);
  void flush_due(std::uint64_t now);
  int poll_timeout(std::uint64_t now) const;
  // What the reader sends by itself (active and trigger mode), onto the pty
  // and every TCP connection that is not waiting for a reply.
  void send_autonomous(std::uint64_t now);

  ReaderModel& model_;
  ServerOptions options_;
  int pty_master_ = -1;
  int pty_keeper_ = -1;  // our own slave descriptor: keeps the pty up between opens
  std::string pty_path_;
  bool link_made_ = false;  // the symlink is ours to remove
  int listener_ = -1;
  std::uint16_t tcp_port_ = 0;
  std::vector<int> usb_listeners_;
  std::vector<std::string> usb_paths_;
  int wake_[2] = {-1, -1};
  std::map<int, Connection> connections_;
  std::vector<Pending> pending_;
  std::thread thread_;
};

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_SIM_SERVER_H_

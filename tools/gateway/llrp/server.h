// The LLRP face on TCP: one client at a time, as the standard has it (a
// second is told so and closed), on a thread of its own that owns the
// session. Binds to loopback unless told otherwise.
#ifndef QUORLIN_TOOLS_GATEWAY_LLRP_SERVER_H_
#define QUORLIN_TOOLS_GATEWAY_LLRP_SERVER_H_

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/gateway/llrp/constants.h"
#include "tools/gateway/llrp/session.h"

namespace quorlin::llrp {

struct ServerOptions {
  std::string address = "127.0.0.1";
  std::uint16_t port = kDefaultPort;  // 0: any free port
  std::size_t max_message = 1u << 20;
  // Every message sent, as it went, for a capture; called on the thread.
  std::function<void(const Message&, bool from_client)> record;
};

class Server {
 public:
  Server(Session& session, ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds and listens, then serves on its thread. False with a reason.
  bool start(std::string& error);
  std::uint16_t port() const { return port_; }
  // Closes the client (with a ConnectionCloseEvent) and the listener.
  void stop();

 private:
  void serve();
  void accept_client();
  bool send_all(int fd, const std::vector<Message>& messages);
  void close_client();
  static Now now();

  Session& session_;
  ServerOptions options_;
  int listener_ = -1;
  int client_ = -1;
  int wake_[2] = {-1, -1};
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace quorlin::llrp

#endif  // QUORLIN_TOOLS_GATEWAY_LLRP_SERVER_H_

/*
 * Runs a TCP listener for one LLRP client at a time on a single background thread. start() binds
 * the socket and launches serve(), which polls a wake pipe, the listener and the client. Received
 * bytes are split into messages and handed to the session, and whatever the session returns is
 * sent back. The session's timers run on that same thread, and their deadlines set how long poll
 * may sleep. stop() wakes the loop through the pipe and joins it.
 */
#include "tools/gateway/llrp/server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace quorlin::llrp {
namespace {

// How long a send may wait for a client that does not read before the
// client is given up: reports must never pile up behind it.
constexpr int kSendWaitMs = 2000;
constexpr std::size_t kReadChunk = 4096;

}  // namespace

Server::Server(Session& session, ServerOptions options)
    : session_(session), options_(std::move(options)) {}

// Destroying a std::thread that is still joinable ends the process, so the thread is joined here.
Server::~Server() {
  stop();
}

// The steady clock drives deadlines, so a wall clock adjustment cannot shift them; the wall clock
// supplies timestamps.
Now Server::now() {
  using namespace std::chrono;
  return {static_cast<std::uint64_t>(
              duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()),
          static_cast<std::uint64_t>(
              duration_cast<microseconds>(system_clock::now().time_since_epoch()).count())};
}

bool Server::start(std::string& error) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(options_.port);
  if (inet_pton(AF_INET, options_.address.c_str(), &address.sin_addr) != 1) {
    error = "not an IPv4 address: " + options_.address;
    return false;
  }
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  if (listener_ < 0 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 4) != 0 || pipe2(wake_, O_CLOEXEC) != 0) {
    error = "cannot listen on " + options_.address + ":" + std::to_string(options_.port) + ": " +
            std::strerror(errno);
    if (listener_ >= 0) close(listener_);
    listener_ = -1;
    return false;
  }
  // With port 0 the kernel picks a free port, so the bound one is read back into port_.
  socklen_t length = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
  return true;
}

void Server::stop() {
  // A second call, or one after a failed start(), finds no thread and returns.
  if (!thread_.joinable()) return;
  stopping_ = true;
  const char byte = 0;
  // poll may be sleeping with no timeout, so the flag alone would not end the loop. The
  // descriptors are closed only after the join because serve() uses them.
  [[maybe_unused]] auto written = write(wake_[1], &byte, 1);
  thread_.join();
  close(listener_);
  close(wake_[0]);
  close(wake_[1]);
  listener_ = -1;
}

bool Server::send_all(int fd, const std::vector<Message>& messages) {
  // One write for what a step sends: a report per tag must not cost a
  // system call per tag.
  std::vector<std::uint8_t> bytes;
  for (const auto& message : messages) {
    if (options_.record) options_.record(message, false);
    bytes.insert(bytes.end(), message.begin(), message.end());
  }
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // Without MSG_NOSIGNAL, writing to a connection the peer has closed would raise SIGPIPE.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // The client socket is non-blocking, so a full send buffer shows as EAGAIN. The limit applies
    // to each wait, not to the whole batch.
    pollfd writable{fd, POLLOUT, 0};
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) &&
        poll(&writable, 1, kSendWaitMs) == 1 && (writable.revents & POLLOUT)) {
      continue;
    }
    return false;
  }
  return true;
}

// The guard makes disconnect() run once per connection, however many paths lead here.
void Server::close_client() {
  if (client_ < 0) return;
  close(client_);
  client_ = -1;
  session_.disconnect();
}

void Server::accept_client() {
  const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // A second client is sent the session's refusal and closed; the current one is undisturbed.
  if (client_ >= 0) {
    send_all(fd, {Session::refuse(now())});
    close(fd);
    return;
  }
  client_ = fd;
  if (!send_all(client_, session_.connect(now()))) close_client();
}

void Server::serve() {
  MessageSplitter splitter(options_.max_message);
  std::vector<std::uint8_t> buffer(kReadChunk);
  while (!stopping_) {
    pollfd fds[3] = {{wake_[0], POLLIN, 0}, {listener_, POLLIN, 0}, {client_, POLLIN, 0}};
    const nfds_t count = client_ >= 0 ? 3 : 2;
    int timeout = -1;
    if (const auto due = session_.next_due_ms()) {
      const std::uint64_t at = now().ms;
      // A deadline of 1500 at time 1200 gives 300 ms, and a past one gives 0. The 60000 cap keeps
      // the value within int; a later deadline is simply recomputed on the next pass.
      timeout = *due <= at ? 0 : static_cast<int>(std::min<std::uint64_t>(*due - at, 60000));
    }
    if (poll(fds, count, timeout) < 0 && errno != EINTR) break;
    if (stopping_) break;
    if (fds[1].revents & POLLIN) accept_client();
    // count predates accept_client(), so a client accepted in this pass is first read in the next.
    if (count == 3 && client_ >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = recv(client_, buffer.data(), buffer.size(), 0);
      if (n <= 0 && !(n < 0 && (errno == EAGAIN || errno == EINTR))) {
        close_client();
        // A fresh splitter keeps a half-received message from running into the next client's
        // stream.
        splitter = MessageSplitter(options_.max_message);
      } else if (n > 0) {
        splitter.feed(Bytes(buffer.data(), static_cast<std::size_t>(n)));
        while (auto received = splitter.next()) {
          if (options_.record) options_.record(*received, true);
          if (!send_all(client_, session_.receive(*received, now()))) break;
        }
        if (splitter.broken()) {
          // A length that cannot be: the stream cannot be read further.
          send_all(client_, {status_message(message::kErrorMessage, 0,
                                            field_error(1, "message length out of range"))});
        }
        // Tested after the replies have been sent, so the client gets the answer to its last
        // message before the close.
        if (session_.closing() || splitter.broken()) {
          close_client();
          splitter = MessageSplitter(options_.max_message);
        }
      }
    }
    // Ticks even with no client connected; messages produced then are dropped.
    const auto ticked = session_.tick(now());
    if (client_ >= 0 && !ticked.empty() && !send_all(client_, ticked)) close_client();
  }
  if (client_ >= 0) {
    send_all(client_, {connection_close_event(0, now().utc_us)});
    close_client();
  }
}

}  // namespace quorlin::llrp

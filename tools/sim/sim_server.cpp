/*
 * Serves one ReaderModel over a pty, loopback TCP and Unix sockets for its USB side, from a single
 * poll loop on its own thread. Bytes read become frames, the model's answers wait in pending_ with
 * a due time, and flush_due writes them when it comes; frames the reader sends by itself follow.
 * open must succeed before start, and the thread must be joined before the descriptors are closed.
 * The loop uses the model, connections_ and pending_ without a lock, so while it runs another
 * thread should do no more than call stop, which goes through the wake pipe.
 */
#include "tools/sim/sim_server.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "tools/sim/config_commands.h"
#include "tools/sim/serial_rate.h"
#include "tools/sim/stream_write.h"

namespace quorlin::sim {
namespace {

// Monotonic, so that setting the system clock neither holds back nor hurries the pending frames.
std::uint64_t now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::uint64_t>(t.tv_sec) * 1000u +
         static_cast<std::uint64_t>(t.tv_nsec) / 1'000'000u;
}

// Raw mode keeps the tty from echoing, translating line ends or acting on control characters,
// which would change binary frames.
void make_raw(int fd) {
  termios tty{};
  if (tcgetattr(fd, &tty) != 0) return;
  cfmakeraw(&tty);
  tcsetattr(fd, TCSANOW, &tty);
}

// Clears the way for a symlink or socket of ours at path: an old one of that
// kind goes, anything else stays and is an error.
bool clear_stale(const std::string& path, mode_t kind, std::string* error) {
  struct stat info {};
  // lstat looks at a symlink itself, not at what it points to. A failure is taken as nothing
  // there; another cause shows up in the bind or symlink that follows.
  if (lstat(path.c_str(), &info) != 0) return true;
  if ((info.st_mode & S_IFMT) != kind) {
    *error = path + " exists and is not " + (kind == S_IFLNK ? "a symlink" : "a socket");
    return false;
  }
  unlink(path.c_str());
  return true;
}

// Must be called before another system call can overwrite errno, so callers build the message
// first and close afterwards.
std::string system_error(const char* what) {
  return std::string(what) + ": " + std::strerror(errno);
}

}  // namespace

SimServer::SimServer(ReaderModel& model, ServerOptions options)
    : model_(model), options_(std::move(options)) {}

SimServer::~SimServer() {
  // The loop polls the descriptors and uses the model until it returns, so it has to end before
  // anything is closed.
  stop();
  join();
  for (auto& [fd, connection] : connections_) close(fd);
  for (int fd : {pty_master_, pty_keeper_, listener_, wake_[0], wake_[1]}) {
    if (fd >= 0) close(fd);
  }
  // A file at that path that this server did not create stays.
  if (link_made_) unlink(options_.link.c_str());
  for (int fd : usb_listeners_) close(fd);
  for (const std::string& path : usb_paths_) unlink(path.c_str());
}

bool SimServer::open(std::string* error) {
  // Non-blocking, so that stop cannot hang on a full pipe.
  if (pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) {
    *error = system_error("pipe");
    return false;
  }
  if (options_.pty && !open_pty(error)) return false;
  if (options_.tcp && !open_tcp(error)) return false;
  if (!options_.usb.empty() && !open_usb(error)) return false;
  return true;
}

bool SimServer::open_usb(std::string* error) {
  // The result is not looked at: the folder may exist already, and if it cannot be made, bind
  // fails below.
  mkdir(options_.usb.c_str(), 0755);
  for (int n = 1; n <= options_.usb_count; ++n) {
    const std::string path = options_.usb + "/reader-" + std::to_string(n);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The equal case is refused too, as the terminating null needs a byte: with the 108 bytes of
    // sun_path on Linux, 107 characters is the longest path.
    if (path.size() >= sizeof address.sun_path) {
      *error = "usb folder path too long: " + path;
      return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // bind fails on a path that exists, so a socket file left by an earlier run has to go first.
    if (!clear_stale(path, S_IFSOCK, error)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 4) != 0) {
      *error = system_error("usb socket");
      if (fd >= 0) close(fd);
      return false;
    }
    // Noted once the socket listens, so that the destructor closes it and removes its path even
    // when a later one fails to open.
    usb_listeners_.push_back(fd);
    usb_paths_.push_back(path);
  }
  return true;
}

void SimServer::accept_usb(int listener) {
  const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  Connection& connection = connections_[fd];
  // A set usb pointer is what marks the connection as USB for reading, flushing and autonomous
  // output.
  connection.usb = std::make_unique<UsbDriver>();
  for (const auto& [code, fault] : options_.usb_faults) connection.usb->set_fault(code, fault);
}

void SimServer::on_usb_bytes(int fd, const std::uint8_t* data, std::size_t length) {
  const std::uint64_t now = now_ms();
  std::vector<UsbDriver::Answer> answers;
  std::vector<UsbDriver::Incoming> incoming;
  // When feed returns false the connection ends, and the answers gathered so far are discarded
  // with it.
  if (!connections_[fd].usb->feed(model_, data, length, now, &answers, &incoming)) {
    drop(fd);
    return;
  }
  // The true sends these bytes into the driver's buffer when they are due; the answers below go
  // out on the socket.
  for (auto& in : incoming) pending_.push_back({now + in.delay_ms, fd, std::move(in.bytes), true});
  for (auto& a : answers) pending_.push_back({now + a.delay_ms, fd, std::move(a.bytes), false});
}

bool SimServer::open_pty(std::string* error) {
  pty_master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty_master_ < 0 || grantpt(pty_master_) != 0 || unlockpt(pty_master_) != 0) {
    *error = system_error("pty");
    return false;
  }
  char name[256] = {};
  if (ptsname_r(pty_master_, name, sizeof name) != 0) {
    *error = system_error("ptsname");
    return false;
  }
  pty_path_ = name;
  // Holding the slave side open keeps the pty and its line settings alive between clients, and
  // gives pty_baud a descriptor on which to read the rate a client has set.
  pty_keeper_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty_keeper_ < 0) {
    *error = system_error("pty slave");
    return false;
  }
  make_raw(pty_master_);
  // One thread serves all links, so a read or write on the pty must not block.
  fcntl(pty_master_, F_SETFL, O_NONBLOCK);
  connections_[pty_master_] = {};
  if (!options_.link.empty()) {
    if (!clear_stale(options_.link, S_IFLNK, error)) return false;
    if (symlink(name, options_.link.c_str()) != 0) {
      *error = system_error("symlink");
      return false;
    }
    link_made_ = true;
  }
  return true;
}

bool SimServer::open_tcp(std::string* error) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  const int on = 1;
  // Lets a restarted simulator take its port again while old connections still linger in
  // TIME_WAIT.
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(*options_.tcp);
  // Loopback only: the simulator never serves another network.
  if (inet_pton(AF_INET, options_.tcp_host.c_str(), &address.sin_addr) != 1 ||
      (ntohl(address.sin_addr.s_addr) >> 24) != 127) {
    *error = "tcp listen: " + options_.tcp_host + " is not a loopback IPv4 address";
    return false;
  }
  if (listener_ < 0 ||
      bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener_, 8) != 0) {
    *error = system_error("tcp listen");
    return false;
  }
  // With port 0 the system picks a free one, so the actual port is read back from the socket.
  socklen_t size = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  tcp_port_ = ntohs(address.sin_port);
  return true;
}

void SimServer::start() {
  thread_ = std::thread([this] { run(); });
}

bool SimServer::launch(std::string* error) {
  if (!open(error)) return false;
  start();
  return true;
}

// The loop returns on this byte without reading it, so a stop sent after open but before start
// still ends the run, at its first poll.
void SimServer::stop() {
  const char byte = 1;
  if (wake_[1] >= 0) (void)!write(wake_[1], &byte, 1);
}

void SimServer::join() {
  if (thread_.joinable()) thread_.join();
}

void SimServer::accept_client() {
  const int fd = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
  if (fd < 0) return;
  // Frames go out as they are due, not held back to be joined.
  const int on = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  connections_[fd] = {};
}

void SimServer::drop(int fd) {
  connections_.erase(fd);
  // The system may give the same descriptor number to the next client, which would then receive
  // the replies meant for this one. For that reason the queue is cleared before the close.
  std::erase_if(pending_, [fd](const Pending& p) { return p.fd == fd; });
  close(fd);
}

void SimServer::on_readable(int fd) {
  std::uint8_t buffer[4096];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n <= 0) {
    // A pty master reads EIO while no one has the other side open; it stays.
    if (fd != pty_master_ && (n == 0 || (errno != EAGAIN && errno != EINTR))) drop(fd);
    return;
  }
  if (connections_[fd].usb) {
    on_usb_bytes(fd, buffer, static_cast<std::size_t>(n));
    return;
  }
  // Bytes sent at another rate than the reader's are lost, as on a real line.
  if (fd == pty_master_ && pty_baud(pty_keeper_) != reader_baud(model_)) return;
  const std::uint64_t now = now_ms();
  // Each connection has its own parser, so bytes from different clients do not mix. One read may
  // yield several frames.
  for (const Bytes& frame :
       connections_[fd].parser.feed(buffer, static_cast<std::size_t>(n), now, &model_)) {
    model_.autonomous().on_request(now);  // reader configuration: output pauses
    std::vector<Chunk> chunks = model_.answer(frame);
    std::uint64_t due = now;
    for (Chunk& chunk : chunks) {
      // Delays add up, each counting from the chunk before: 5, 0 and 10 ms are due at now + 5, now
      // + 5 and now + 15.
      due += chunk.delay_ms;
      pending_.push_back({due, fd, std::move(chunk.bytes)});
    }
  }
}

void SimServer::flush_due(std::uint64_t now) {
  // The sort is stable, so that chunks with the same due time keep the order in which they were
  // queued.
  std::stable_sort(pending_.begin(), pending_.end(),
                   [](const Pending& a, const Pending& b) { return a.due_ms < b.due_ms; });
  while (!pending_.empty() && pending_.front().due_ms <= now) {
    Pending item = std::move(pending_.front());
    pending_.erase(pending_.begin());
    // Chunks of one link that are due together go out in one write, as a
    // reader sends a reply's frames back to back.
    while (!item.to_usb_buffer && !pending_.empty() && pending_.front().due_ms <= now &&
           pending_.front().fd == item.fd && !pending_.front().to_usb_buffer) {
      // Joining stops at a chunk for another link or for a USB buffer, so no chunk overtakes one
      // that is ahead of it in the queue.
      item.bytes.insert(item.bytes.end(), pending_.front().bytes.begin(),
                        pending_.front().bytes.end());
      pending_.erase(pending_.begin());
    }
    // find is used because [] would add an empty connection for a descriptor that is no longer
    // there.
    auto it = connections_.find(item.fd);
    if (item.to_usb_buffer && it != connections_.end() && it->second.usb) {
      it->second.usb->buffer(item.bytes);
    } else if (!item.to_usb_buffer && !write_fully(item.fd, item.bytes.data(), item.bytes.size())) {
      // A client that went away, or stopped reading, is dropped; the pty stays.
      if (item.fd != pty_master_) drop(item.fd);
    }
  }
}

int SimServer::poll_timeout(std::uint64_t now) const {
  // The wait is at most 100 ms, so that the loop turns, and on_turn runs, even when nothing is
  // due.
  std::uint64_t due = now + 100;
  for (const Pending& p : pending_) due = std::min(due, p.due_ms);
  // Wake for the next frame the reader sends by itself, too.
  if (const auto next = model_.autonomous().next_due()) due = std::min(due, *next);
  // The comparison comes first because the times are unsigned and an overdue chunk would wrap the
  // difference. A chunk due in 30 ms gives 30, an overdue one 0.
  return due <= now ? 0 : static_cast<int>(std::min<std::uint64_t>(due - now, 100));
}

void SimServer::send_autonomous(std::uint64_t now) {
  const std::vector<DueFrame> frames = model_.autonomous().due(now);
  if (frames.empty()) return;
  Bytes all;
  for (const DueFrame& frame : frames)
    all.insert(all.end(), frame.bytes.begin(), frame.bytes.end());
  for (const auto& [fd, connection] : connections_) {
    if (connection.usb) continue;
    if (fd == pty_master_ && pty_baud(pty_keeper_) != reader_baud(model_)) continue;
    // A link with a reply still waiting is left out this time, so that these frames do not land
    // between the chunks of that reply.
    const bool replying = std::any_of(pending_.begin(), pending_.end(),
                                      [fd = fd](const Pending& p) { return p.fd == fd; });
    if (replying) continue;
    // A line or socket that cannot take the frames now loses them.
    if (fd == pty_master_) {
      (void)!write(fd, all.data(), all.size());
    } else {
      (void)!send(fd, all.data(), all.size(), MSG_NOSIGNAL);
    }
  }
}

void SimServer::run() {
  for (;;) {
    // Rebuilt on each turn, as connections come and go. The wake pipe has to stay first, since
    // fds[0] is tested for it below.
    std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
    if (listener_ >= 0) fds.push_back({listener_, POLLIN, 0});
    for (int fd : usb_listeners_) fds.push_back({fd, POLLIN, 0});
    for (const auto& [fd, connection] : connections_) fds.push_back({fd, POLLIN, 0});
    poll(fds.data(), fds.size(), poll_timeout(now_ms()));
    if ((fds[0].revents & POLLIN) != 0) return;
    if (options_.on_turn) options_.on_turn(model_);
    // Goes over this turn's list and not over connections_, which accepting and dropping change on
    // the way.
    for (const pollfd& entry : fds) {
      if (entry.fd == wake_[0] || entry.revents == 0) continue;
      if (entry.fd == listener_) {
        accept_client();
      } else if (std::find(usb_listeners_.begin(), usb_listeners_.end(), entry.fd) !=
                 usb_listeners_.end()) {
        accept_usb(entry.fd);
      } else if ((entry.revents & POLLIN) != 0) {
        on_readable(entry.fd);
      } else if (entry.fd == pty_master_) {
        // Hang-up with no one on the other side: wait instead of spinning.
        usleep(2000);
      } else {
        drop(entry.fd);
      }
    }
    // Called a second time so that the hook sees what the requests changed before anything due is
    // written.
    if (options_.on_turn) options_.on_turn(model_);
    // Replies go first: this empties the queue of what is due, and send_autonomous passes over
    // links that still have chunks in it.
    flush_due(now_ms());
    send_autonomous(now_ms());
  }
}

}  // namespace quorlin::sim

// The reader USB driver's stand-in on POSIX systems: each attached reader is
// a Unix-domain stream socket in one folder, and each control request is a
// message on it (usb_messages.h).
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/posix/monotonic.h"
#include "platform/posix/open_error.h"
#include "platform/posix/usb_messages.h"
#include "platform/usb_driver.h"

namespace quorlin::platform {
namespace {

// The folder listing and the socket check need these on 32-bit systems too
// (the build sets _FILE_OFFSET_BITS=64): with 32-bit ones readdir() and
// stat() fail with EOVERFLOW on ext4 and no reader is found.
static_assert(sizeof(off_t) == 8 && sizeof(ino_t) == 8, "64-bit file offsets and inode numbers");

namespace msg = usb_messages;

constexpr const char* kDefaultDirectory = "/run/quorlin-usb";
// Room for the folder, a slash and at least a one-letter name.
constexpr std::size_t kMaxDirectoryLength = sizeof(sockaddr_un::sun_path) - 3;
// No answer of the driver is larger than the largest read.
constexpr std::uint32_t kMaxAnswerOutput = kUsbReadMax;

// Most input one request carries: a whole frame.
constexpr std::size_t kMaxRequestInput = 256;
// A receive blocks in recv itself for up to this long (the socket's receive
// time-out, set once at open), so that a request costs one send and one
// recv; only the last stretch of a wait, shorter than this, goes through
// poll, so that no wait runs past its deadline.
constexpr std::uint32_t kReceiveSliceMs = 40;
// Room for one whole answer and one receive's worth behind it.
constexpr std::size_t kReceiveChunk = 4096;
constexpr std::size_t kInboxSize = msg::kAnswerHeaderSize + kMaxAnswerOutput + kReceiveChunk;

// One driver connection. The handle points to it, so connections need no
// shared table, and its buffers are its own, so no request allocates.
struct Connection {
  int fd;
  std::uint32_t next_id = 0;
  bool broken = false;
  std::size_t inbox_size = 0;  // answer bytes received and not yet taken
  std::uint8_t inbox[kInboxSize];
  std::uint8_t request[msg::kRequestHeaderSize + kMaxRequestInput];
};

Connection& connection_of(Handle device) {
  return *reinterpret_cast<Connection*>(device);
}

bool is_socket(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

bool send_all(int fd, const std::uint8_t* bytes, std::size_t size, std::uint64_t deadline) {
  std::size_t at = 0;
  while (at < size) {
    const ssize_t n = send(fd, bytes + at, size - at, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      at += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    const std::uint64_t now = monotonic_ms();
    if (now >= deadline) return false;
    pollfd entry{fd, POLLOUT, 0};
    poll(&entry, 1, static_cast<int>(deadline - now));
  }
  return true;
}

enum class Take { kNone, kAnswer, kTooLarge, kBroken };

// Takes the answer to id from the inbox into output, dropping answers to
// earlier requests; late answers are never taken for a later request. An
// answer larger than the room asked for breaks the contract.
Take take_answer(Connection& c, std::uint32_t id, std::uint32_t* status, void* output,
                 std::uint32_t capacity, std::uint32_t* transferred) {
  for (;;) {
    if (c.inbox_size < msg::kAnswerHeaderSize) return Take::kNone;
    const std::uint32_t answer_id = msg::get_u32(c.inbox);
    const std::uint32_t length = msg::get_u32(c.inbox + 8);
    if (length > kMaxAnswerOutput) return Take::kBroken;
    const std::size_t size = msg::kAnswerHeaderSize + length;
    if (c.inbox_size < size) return Take::kNone;
    const bool ours = answer_id == id;
    const bool fits = length <= capacity;
    if (ours && fits) {
      *status = msg::get_u32(c.inbox + 4);
      if (length != 0) std::memcpy(output, c.inbox + msg::kAnswerHeaderSize, length);
      *transferred = length;
    }
    c.inbox_size -= size;
    std::memmove(c.inbox, c.inbox + size, c.inbox_size);
    if (ours) return fits ? Take::kAnswer : Take::kTooLarge;
  }
}

// Reads what the driver sent until deadline; false when it hung up.
bool receive_some(Connection& c, std::uint64_t deadline) {
  const std::uint64_t now = monotonic_ms();
  const std::uint64_t left = deadline > now ? deadline - now : 0;
  int flags = 0;
  if (left < kReceiveSliceMs) {
    pollfd entry{c.fd, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(left)) <= 0) return true;
    flags = MSG_DONTWAIT;
  }
  const ssize_t n = recv(c.fd, c.inbox + c.inbox_size, sizeof c.inbox - c.inbox_size, flags);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) return false;
  if (n > 0) c.inbox_size += static_cast<std::size_t>(n);
  return true;
}

// Lays out one request in the connection's own buffer; its size, or 0 when
// the input does not fit.
std::size_t request_message(Connection& c, std::uint32_t id, std::uint32_t code, const void* input,
                            std::uint32_t input_length, std::uint32_t capacity) {
  if (input_length > kMaxRequestInput) return 0;
  msg::put_u32(c.request, id);
  msg::put_u32(c.request + 4, code);
  msg::put_u32(c.request + 8, input_length);
  msg::put_u32(c.request + 12, capacity);
  if (input_length != 0) std::memcpy(c.request + msg::kRequestHeaderSize, input, input_length);
  return msg::kRequestHeaderSize + input_length;
}

}  // namespace

bool usb_list_readers(std::vector<std::string>& paths, int max,
                      const std::string& driver_directory) {
  paths.clear();
  const std::string folder = driver_directory.empty() ? kDefaultDirectory : driver_directory;
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) {
    note_open_error(errno);
    return false;
  }
  note_open_error(ENODEV);
  std::vector<std::string> names;
  while (const dirent* entry = readdir(directory)) {
    const std::string path = folder + "/" + entry->d_name;
    if (entry->d_name[0] != '.' && path.size() < sizeof(sockaddr_un::sun_path) && is_socket(path)) {
      names.push_back(path);
    }
  }
  closedir(directory);
  std::sort(names.begin(), names.end());
  if (names.size() > static_cast<std::size_t>(max)) names.resize(static_cast<std::size_t>(max));
  paths = names;
  return true;
}

Handle usb_open(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) {
    note_open_error(ENAMETOOLONG);
    return kInvalidHandle;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) {
    note_open_error(errno);
    return kInvalidHandle;
  }
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    note_open_error(errno);
    close(fd);
    return kInvalidHandle;
  }
  const timeval slice{0, static_cast<suseconds_t>(kReceiveSliceMs * 1000)};
  if (setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &slice, sizeof slice) != 0) {
    note_open_error(errno);
    close(fd);
    return kInvalidHandle;
  }
  auto* connection = new Connection;
  connection->fd = fd;
  return reinterpret_cast<Handle>(connection);
}

UsbOutcome usb_control(Handle device, std::uint32_t code, const void* input,
                       std::uint32_t input_length, void* output, std::uint32_t output_length,
                       std::uint32_t* transferred, std::uint32_t wait_ms) {
  *transferred = 0;
  Connection& c = connection_of(device);
  if (c.broken) return UsbOutcome::kRefused;
  const std::uint32_t id = ++c.next_id;
  const std::uint64_t deadline = monotonic_ms() + wait_ms;
  const std::size_t size = request_message(c, id, code, input, input_length, output_length);
  if (size == 0) return UsbOutcome::kRefused;
  if (!send_all(c.fd, c.request, size, deadline)) {
    c.broken = true;
    return UsbOutcome::kRefused;
  }
  for (;;) {
    std::uint32_t status = 0;
    const Take taken = take_answer(c, id, &status, output, output_length, transferred);
    if (taken == Take::kBroken) c.broken = true;
    if (taken == Take::kBroken || taken == Take::kTooLarge ||
        (taken == Take::kAnswer && status != msg::kStatusDone)) {
      *transferred = 0;
      return UsbOutcome::kRefused;
    }
    if (taken == Take::kAnswer) return UsbOutcome::kDone;
    if (monotonic_ms() >= deadline) return UsbOutcome::kTimedOut;
    if (!receive_some(c, deadline)) {
      c.broken = true;
      return UsbOutcome::kRefused;
    }
  }
}

void usb_flush(Handle) {}

void usb_close(Handle device) {
  Connection* connection = &connection_of(device);
  close(connection->fd);
  delete connection;
}

std::size_t usb_driver_directory_limit() {
  return kMaxDirectoryLength;
}

}  // namespace quorlin::platform

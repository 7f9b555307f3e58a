// The reader USB driver's stand-in on POSIX systems: each attached reader is
// a Unix-domain stream socket in one folder, and each control request is a
// message on it (usb_messages.h).
#include <dirent.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/platform.h"
#include "platform/posix/monotonic.h"
#include "platform/posix/usb_messages.h"
#include "platform/usb_driver.h"

namespace quorlin::platform {
namespace {

namespace msg = usb_messages;

constexpr const char* kDefaultDirectory = "/run/quorlin-usb";
// Room for the folder, a slash and at least a one-letter name.
constexpr std::size_t kMaxDirectoryLength = sizeof(sockaddr_un::sun_path) - 3;
// No answer of the driver is larger than the largest read.
constexpr std::uint32_t kMaxAnswerOutput = kUsbReadMax;

struct Connection {
  std::uint32_t next_id = 0;
  std::vector<std::uint8_t> inbox;  // answer bytes not yet taken
  bool broken = false;
};

std::map<int, Connection>& connections() {
  static std::map<int, Connection> open;
  return open;
}

bool is_socket(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

bool send_all(int fd, const std::vector<std::uint8_t>& bytes, std::uint64_t deadline) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    const ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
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

enum class Take { kNone, kAnswer, kBroken };

// Takes the answer to id from the inbox, dropping answers to earlier
// requests; late answers are never taken for a later request.
Take take_answer(Connection& c, std::uint32_t id, std::uint32_t* status,
                 std::vector<std::uint8_t>* output) {
  for (;;) {
    if (c.inbox.size() < msg::kAnswerHeaderSize) return Take::kNone;
    const std::uint32_t answer_id = msg::get_u32(c.inbox.data());
    const std::uint32_t length = msg::get_u32(c.inbox.data() + 8);
    if (length > kMaxAnswerOutput) return Take::kBroken;
    const std::size_t size = msg::kAnswerHeaderSize + length;
    if (c.inbox.size() < size) return Take::kNone;
    if (answer_id == id) {
      *status = msg::get_u32(c.inbox.data() + 4);
      output->assign(c.inbox.begin() + msg::kAnswerHeaderSize,
                     c.inbox.begin() + static_cast<std::ptrdiff_t>(size));
    }
    c.inbox.erase(c.inbox.begin(), c.inbox.begin() + static_cast<std::ptrdiff_t>(size));
    if (answer_id == id) return Take::kAnswer;
  }
}

// Reads what the driver sent until deadline; false when it hung up.
bool receive_some(int fd, Connection& c, std::uint64_t deadline) {
  const std::uint64_t now = monotonic_ms();
  pollfd entry{fd, POLLIN, 0};
  if (poll(&entry, 1, static_cast<int>(deadline > now ? deadline - now : 0)) <= 0) return true;
  std::uint8_t buffer[4096];
  const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) return false;
  if (n > 0) c.inbox.insert(c.inbox.end(), buffer, buffer + n);
  return true;
}

std::vector<std::uint8_t> request_message(std::uint32_t id, std::uint32_t code, const void* input,
                                          std::uint32_t input_length, std::uint32_t capacity) {
  std::vector<std::uint8_t> bytes(msg::kRequestHeaderSize + input_length);
  msg::put_u32(bytes.data(), id);
  msg::put_u32(bytes.data() + 4, code);
  msg::put_u32(bytes.data() + 8, input_length);
  msg::put_u32(bytes.data() + 12, capacity);
  if (input_length != 0) std::memcpy(bytes.data() + msg::kRequestHeaderSize, input, input_length);
  return bytes;
}

}  // namespace

bool usb_list_readers(std::vector<std::string>& paths, int max,
                      const std::string& driver_directory) {
  paths.clear();
  const std::string folder = driver_directory.empty() ? kDefaultDirectory : driver_directory;
  DIR* directory = opendir(folder.c_str());
  if (directory == nullptr) return false;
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
  if (path.size() >= sizeof address.sun_path) return kInvalidHandle;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return kInvalidHandle;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return kInvalidHandle;
  }
  connections()[fd] = {};
  return fd;
}

UsbOutcome usb_control(Handle device, std::uint32_t code, const void* input,
                       std::uint32_t input_length, void* output, std::uint32_t output_length,
                       std::uint32_t* transferred, std::uint32_t wait_ms) {
  *transferred = 0;
  const int fd = static_cast<int>(device);
  auto it = connections().find(fd);
  if (it == connections().end() || it->second.broken) return UsbOutcome::kRefused;
  Connection& c = it->second;
  const std::uint32_t id = ++c.next_id;
  const std::uint64_t deadline = monotonic_ms() + wait_ms;
  if (!send_all(fd, request_message(id, code, input, input_length, output_length), deadline)) {
    c.broken = true;
    return UsbOutcome::kRefused;
  }
  for (;;) {
    std::uint32_t status = 0;
    std::vector<std::uint8_t> answer;
    const Take taken = take_answer(c, id, &status, &answer);
    if (taken == Take::kBroken) c.broken = true;
    if (taken == Take::kBroken || (taken == Take::kAnswer && status != msg::kStatusDone)) {
      return UsbOutcome::kRefused;
    }
    if (taken == Take::kAnswer) {
      // An answer larger than the room asked for breaks the contract.
      if (answer.size() > output_length) return UsbOutcome::kRefused;
      if (!answer.empty()) std::memcpy(output, answer.data(), answer.size());
      *transferred = static_cast<std::uint32_t>(answer.size());
      return UsbOutcome::kDone;
    }
    if (monotonic_ms() >= deadline) return UsbOutcome::kTimedOut;
    if (!receive_some(fd, c, deadline)) {
      c.broken = true;
      return UsbOutcome::kRefused;
    }
  }
}

void usb_flush(Handle) {}

void usb_close(Handle device) {
  const int fd = static_cast<int>(device);
  if (connections().erase(fd) != 0) close(fd);
}

std::size_t usb_driver_directory_limit() {
  return kMaxDirectoryLength;
}

}  // namespace quorlin::platform

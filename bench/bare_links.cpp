/*
 * Opens a pty or a Unix socket and runs request-and-answer exchanges with plain system calls. On a
 * descriptor from connect_usb, bare_usb_exchange writes one request, then alternates a count query
 * with a read of that many bytes until the caller's test accepts the gathered reply. Each step
 * goes through control, which waits for the whole answer. The request number and answer buffer are
 * static, so exchanges must not run on two threads at once.
 */
#include "bench/bare_links.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>

#include "platform/posix/usb_messages.h"
#include "platform/usb_driver.h"

namespace quorlin::bench {
namespace {

namespace msg = platform::usb_messages;

// One control request; the answer's output, or false. The least a client
// of the driver can do: one write, then blocking reads (one, as a rule)
// until the whole answer is in, with no poll; connect_usb bounds each read.
bool control(int fd, std::uint32_t id, std::uint32_t code, const std::vector<std::uint8_t>& input,
             std::uint32_t capacity, std::vector<std::uint8_t>* output) {
  std::vector<std::uint8_t> request(msg::kRequestHeaderSize + input.size());
  msg::put_u32(request.data(), id);
  msg::put_u32(request.data() + 4, code);
  msg::put_u32(request.data() + 8, static_cast<std::uint32_t>(input.size()));
  msg::put_u32(request.data() + 12, capacity);
  std::memcpy(request.data() + msg::kRequestHeaderSize, input.data(), input.size());
  if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) {
    return false;
  }
  static std::vector<std::uint8_t> answer(msg::kAnswerHeaderSize + platform::kUsbReadMax);
  std::size_t have = 0;
  // Only the header is awaited at first; its size field then extends the target, so a 4-byte
  // output means waiting for the header plus 4.
  std::size_t whole = msg::kAnswerHeaderSize;
  while (have < whole) {
    const ssize_t n = read(fd, answer.data() + have, answer.size() - have);
    // Zero is a closed link; a negative result includes the receive timeout.
    if (n <= 0) return false;
    have += static_cast<std::size_t>(n);
    if (have >= msg::kAnswerHeaderSize) {
      whole = msg::kAnswerHeaderSize + msg::get_u32(answer.data() + 8);
      if (whole > answer.size()) return false;
    }
  }
  output->assign(answer.begin() + msg::kAnswerHeaderSize,
                 answer.begin() + static_cast<std::ptrdiff_t>(whole));
  return msg::get_u32(answer.data() + 4) == msg::kStatusDone;
}

}  // namespace

int open_raw_pty(const std::string& path) {
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY);
  if (fd < 0) return -1;
  termios tty{};
  tcgetattr(fd, &tty);
  // Without raw mode the terminal layer could translate bytes such as 0x0D or hold input back
  // until a newline.
  cfmakeraw(&tty);
  // At the reader's rate, which the simulator holds its pty to.
  cfsetispeed(&tty, B57600);
  cfsetospeed(&tty, B57600);
  tcsetattr(fd, TCSANOW, &tty);
  return fd;
}

int connect_usb(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The terminating null must fit too, so a path that exactly fills sun_path is refused.
  if (path.size() >= sizeof address.sun_path) return -1;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  // No answer within 2 s ends the bare exchange instead of hanging it.
  const timeval limit{2, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  return fd;
}

bool bare_usb_exchange(int fd, const std::vector<std::uint8_t>& request, const Done& done) {
  static std::uint32_t id = 0;
  std::vector<std::uint8_t> output;
  if (!control(fd, ++id, platform::kUsbIoctlWrite, request, 0, &output)) return false;
  std::vector<std::uint8_t> reply;
  // The test first sees an empty reply and must reject it, or nothing would be read.
  while (!done(reply)) {
    if (!control(fd, ++id, platform::kUsbIoctlQueryCount, {}, 4, &output) || output.size() != 4) {
      return false;
    }
    const std::uint32_t waiting = msg::get_u32(output.data());
    if (waiting == 0) continue;
    if (!control(fd, ++id, platform::kUsbIoctlRead, {}, waiting, &output)) return false;
    reply.insert(reply.end(), output.begin(), output.end());
  }
  return true;
}

// Walks the frames by their first byte, which counts the bytes after it. With 12 bytes holding two
// frames of length byte 5, the walk goes from 0 to 6, and the status compared is byte 9. With only
// 9 bytes the second frame is cut short, so the result is false.
bool frames_complete(const std::vector<std::uint8_t>& bytes, std::uint8_t last_status) {
  std::size_t at = 0;
  while (at < bytes.size() && at + bytes[at] + 1u <= bytes.size()) {
    const std::size_t end = at + bytes[at] + 1u;
    if (end == bytes.size() && at + 3 < end && bytes[at + 3] == last_status) return true;
    at = end;
  }
  return false;
}

}  // namespace quorlin::bench

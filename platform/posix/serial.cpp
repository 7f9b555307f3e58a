// Serial ports on POSIX ttys: exclusive, raw 8N1, with reads that follow the
// Windows time-out rules on the monotonic clock.
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <limits>
#include <string>

#include "platform/platform.h"
#include "platform/posix/monotonic.h"
#include "platform/posix/open_error.h"

namespace quorlin::platform {
namespace {

// An open port: its descriptor and the time-outs last set on it. The handle
// points to it, so ports need no shared table.
struct Port {
  int fd;
  SerialTimeouts timeouts{};
};

Port& port_of(Handle port) {
  return *reinterpret_cast<Port*>(port);
}

constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();

bool to_speed(std::uint32_t baud, speed_t* speed) {
  switch (baud) {
    case 9600:
      *speed = B9600;
      return true;
    case 19200:
      *speed = B19200;
      return true;
    case 38400:
      *speed = B38400;
      return true;
    case 57600:
      *speed = B57600;
      return true;
    case 115200:
      *speed = B115200;
      return true;
    default:
      return false;
  }
}

int poll_for(int fd, short events, std::uint64_t deadline) {
  const std::uint64_t now = monotonic_ms();
  const int timeout =
      deadline == kNever
          ? -1
          : static_cast<int>(std::min<std::uint64_t>(deadline > now ? deadline - now : 0, 60'000));
  pollfd entry{fd, events, 0};
  const int ready = poll(&entry, 1, timeout);
  if (ready <= 0) return 0;
  return entry.revents;
}

// A port whose other end is gone fails at once; the read still takes the
// time its time-outs allow, so a receive loop does not spin on it.
bool fail_after(std::uint64_t deadline) {
  const std::uint64_t now = monotonic_ms();
  const std::uint64_t until = deadline == kNever ? now + 1000 : deadline;
  if (until > now) pause_ms(static_cast<std::uint32_t>(until - now));
  return false;
}

}  // namespace

// COM n is /dev/ttyS{n-1} unless the library was told otherwise.
Handle serial_open(int com_number, const std::string& device_path) {
  const std::string path =
      device_path.empty() ? "/dev/ttyS" + std::to_string(com_number - 1) : device_path;
  const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    note_open_error(errno);
    return kInvalidHandle;
  }
  // No sharing: refuse a tty that another process holds exclusively, then
  // hold it exclusively ourselves.
  if (ioctl(fd, TIOCEXCL) != 0 && errno != ENOTTY) {
    note_open_error(errno);
    close(fd);
    return kInvalidHandle;
  }
  return reinterpret_cast<Handle>(new Port{fd});
}

// Raw mode, 8N1, receiver on, modem lines ignored. Hardware flow control is
// kept as the driver had it. Software flow control is turned off: frames are
// binary and carry XON and XOFF bytes as data.
bool serial_set_line(Handle port, std::uint32_t baud) {
  const int fd = port_of(port).fd;
  termios tty{};
  if (tcgetattr(fd, &tty) != 0) return false;
  const tcflag_t hardware_flow = tty.c_cflag & CRTSCTS;
  cfmakeraw(&tty);
  tty.c_iflag &= ~static_cast<tcflag_t>(IXON | IXOFF | IXANY);
  tty.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | CSTOPB | CRTSCTS);
  tty.c_cflag |= CS8 | CREAD | CLOCAL | hardware_flow;
  tty.c_cc[VMIN] = 0;
  tty.c_cc[VTIME] = 0;
  speed_t speed{};
  if (baud != 0 && to_speed(baud, &speed)) {
    cfsetispeed(&tty, speed);
    cfsetospeed(&tty, speed);
  }
  return tcsetattr(fd, TCSANOW, &tty) == 0;
}

bool serial_set_timeouts(Handle port, const SerialTimeouts& timeouts) {
  port_of(port).timeouts = timeouts;
  return true;
}

// The event mask and driver queue sizes have no POSIX counterpart.
void serial_setup(Handle, std::uint32_t, std::uint32_t) {}

void serial_purge(Handle port, unsigned actions) {
  const bool rx = (actions & kPurgeRxClear) != 0;
  const bool tx = (actions & kPurgeTxClear) != 0;
  if (rx || tx) tcflush(port_of(port).fd, rx && tx ? TCIOFLUSH : rx ? TCIFLUSH : TCOFLUSH);
}

bool serial_write(Handle port, const std::uint8_t* data, std::uint32_t length,
                  std::uint32_t* written) {
  const int fd = port_of(port).fd;
  const SerialTimeouts& t = port_of(port).timeouts;
  *written = 0;
  const bool limited = t.write_total_multiplier_ms != 0 || t.write_total_constant_ms != 0;
  const std::uint64_t deadline = limited ? monotonic_ms() +
                                               std::uint64_t{t.write_total_multiplier_ms} * length +
                                               t.write_total_constant_ms
                                         : kNever;
  while (*written < length) {
    const ssize_t n = write(fd, data + *written, length - *written);
    if (n > 0) {
      *written += static_cast<std::uint32_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (monotonic_ms() >= deadline) break;
    poll_for(fd, POLLOUT, deadline);
  }
  return true;
}

bool serial_read(Handle port, std::uint8_t* data, std::uint32_t max, std::uint32_t* got) {
  const int fd = port_of(port).fd;
  const SerialTimeouts& t = port_of(port).timeouts;
  *got = 0;
  const std::uint64_t start = monotonic_ms();
  const bool limited = t.read_total_multiplier_ms != 0 || t.read_total_constant_ms != 0;
  const std::uint64_t total =
      limited ? start + std::uint64_t{t.read_total_multiplier_ms} * max + t.read_total_constant_ms
              : kNever;
  std::uint64_t last_byte = start;
  bool hung_up = false;
  while (*got < max) {
    const ssize_t n = read(fd, data + *got, max - *got);
    if (n > 0) {
      *got += static_cast<std::uint32_t>(n);
      last_byte = monotonic_ms();
      continue;
    }
    // In raw mode with VMIN 0 a tty reads 0 bytes when none wait; after a
    // hang-up it reads 0 bytes for ever, and poll says so at once.
    const bool failed = n < 0 && errno != EAGAIN && errno != EINTR;
    if (failed || (n == 0 && hung_up)) return *got > 0 || fail_after(total);
    std::uint64_t deadline = total;
    if (*got > 0 && t.read_interval_ms != 0) {
      deadline = std::min(deadline, last_byte + t.read_interval_ms);
    }
    if (monotonic_ms() >= deadline) break;
    hung_up = (poll_for(fd, POLLIN, deadline) & (POLLHUP | POLLERR)) != 0;
  }
  return true;
}

bool serial_bytes_waiting(Handle port, std::uint32_t* count) {
  int waiting = 0;
  *count = 0;
  if (ioctl(port_of(port).fd, FIONREAD, &waiting) != 0) return false;
  *count = static_cast<std::uint32_t>(std::max(waiting, 0));
  return true;
}

bool serial_close(Handle port) {
  const int fd = port_of(port).fd;
  // Give up exclusive use first, so that the port can be opened again.
  ioctl(fd, TIOCNXCL);
  if (close(fd) != 0) return false;
  delete &port_of(port);
  return true;
}

// PATH_MAX counts the terminating NUL.
std::size_t device_path_limit() {
  return PATH_MAX - 1;
}

}  // namespace quorlin::platform

/*
 * Maps the speed code that termios holds for a tty's output side to a plain number of baud.
 */
#include "tools/sim/serial_rate.h"

#include <termios.h>

namespace quorlin::sim {

std::uint32_t pty_baud(int fd) {
  termios tty{};
  if (tcgetattr(fd, &tty) != 0) return 0;
  // The B constants are codes that need not equal the rate, hence the table.
  switch (cfgetospeed(&tty)) {
    case B9600:
      return 9600;
    case B19200:
      return 19200;
    case B38400:
      return 38400;
    case B57600:
      return 57600;
    case B115200:
      return 115200;
    default:
      return 0;
  }
}

}  // namespace quorlin::sim

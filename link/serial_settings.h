// Host serial port settings: the baud-rate codes and the time-outs.
#ifndef QUORLIN_LINK_SERIAL_SETTINGS_H_
#define QUORLIN_LINK_SERIAL_SETTINGS_H_

#include <cstdint>

#include "platform/platform.h"

namespace quorlin {

// Host rate for a baud-rate code when a port opens: 0 9600, 1 19200,
// 2 38400, 3 to 5 57600, 6 115200; 0 (keep the current rate) for 7 to 255.
constexpr std::uint32_t open_baud_rate(std::uint8_t code) {
  switch (code) {
    case 0:
      return 9600;
    case 1:
      return 19200;
    case 2:
      return 38400;
    case 3:
    case 4:
    case 5:
      return 57600;
    case 6:
      return 115200;
    default:
      return 0;
  }
}

// A rate that a baud-rate code never sets on the host.
inline constexpr std::uint32_t kNoHostRate = UINT32_MAX;

// Host rate after the reader's own baud rate has changed: the open's table,
// except that 3 and 4, which the open takes for 57600, set no rate at all
// (kNoHostRate); 0 (keep the current rate) for 7 to 255.
constexpr std::uint32_t baud_change_rate(std::uint8_t code) {
  if (code == 3 || code == 4) return kNoHostRate;
  return open_baud_rate(code);
}

// With 100-byte reads: a read returns 10 ms after the last byte, or after at
// most 510 ms.
inline constexpr platform::SerialTimeouts kOpenTimeouts{
    .read_interval_ms = 10,
    .read_total_multiplier_ms = 5,
    .read_total_constant_ms = 10,
    .write_total_multiplier_ms = 20,
    .write_total_constant_ms = 20,
};

// After the reader's baud rate has changed: a longer wait after each byte
// and per byte read than the open's.
inline constexpr platform::SerialTimeouts kBaudChangeTimeouts{
    .read_interval_ms = 15,
    .read_total_multiplier_ms = 10,
    .read_total_constant_ms = 10,
    .write_total_multiplier_ms = 20,
    .write_total_constant_ms = 20,
};

inline constexpr std::uint32_t kDriverQueueSize = 1024;

// Applies rate, 8N1 and time-outs to an open port; false if either fails.
[[nodiscard]] bool configure_serial_port(platform::Handle port, std::uint32_t baud,
                                         const platform::SerialTimeouts& timeouts);

}  // namespace quorlin

#endif  // QUORLIN_LINK_SERIAL_SETTINGS_H_

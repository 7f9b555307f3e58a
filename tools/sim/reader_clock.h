// The simulated reader's real-time clock: six bytes, year (from 2000),
// month, day, hour, minute, second. Once set to a valid time it runs.
#ifndef QUORLIN_TOOLS_SIM_READER_CLOCK_H_
#define QUORLIN_TOOLS_SIM_READER_CLOCK_H_

#include <array>
#include <cstdint>

namespace quorlin::sim {

using ClockBytes = std::array<std::uint8_t, 6>;

// Where the clock starts: 2024-01-01 00:00:00.
inline constexpr ClockBytes kClockStart = {24, 1, 1, 0, 0, 0};

class ReaderClock {
 public:
  void set(const ClockBytes& bytes, std::uint64_t now_ms) {
    set_to_ = bytes;
    set_at_ms_ = now_ms;
  }
  // The time now; a clock set to no valid time keeps what was set.
  ClockBytes read(std::uint64_t now_ms) const;

 private:
  ClockBytes set_to_ = kClockStart;
  std::uint64_t set_at_ms_ = 0;
};

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_READER_CLOCK_H_

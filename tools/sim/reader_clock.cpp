/*
 * Works out the time on demand, by adding the whole seconds since the last set to the time that
 * was set.
 */
#include "tools/sim/reader_clock.h"

#include <chrono>

namespace quorlin::sim {
namespace {

constexpr int kBaseYear = 2000;

}  // namespace

ClockBytes ReaderClock::read(std::uint64_t now_ms) const {
  using namespace std::chrono;
  const year_month_day date{year{kBaseYear + set_to_[0]}, month{set_to_[1]}, day{set_to_[2]}};
  // Month 13, for example, comes back unchanged and never reaches the calendar arithmetic.
  if (!date.ok() || set_to_[3] > 23 || set_to_[4] > 59 || set_to_[5] > 59) return set_to_;
  // Set to 2024-12-31 23:59:59 and read 1500 ms later, one second is added and the result is 25,
  // 1, 1, 0, 0, 0.
  const auto elapsed = seconds{(now_ms - set_at_ms_) / 1000};
  const sys_seconds at =
      sys_days{date} + hours{set_to_[3]} + minutes{set_to_[4]} + seconds{set_to_[5]} + elapsed;
  const sys_days day_of = floor<days>(at);
  const year_month_day now_date{day_of};
  const hh_mm_ss<seconds> time{at - day_of};
  const int year_byte = static_cast<int>(now_date.year()) - kBaseYear;
  return {static_cast<std::uint8_t>(year_byte),
          static_cast<std::uint8_t>(unsigned{now_date.month()}),
          static_cast<std::uint8_t>(unsigned{now_date.day()}),
          static_cast<std::uint8_t>(time.hours().count()),
          static_cast<std::uint8_t>(time.minutes().count()),
          static_cast<std::uint8_t>(time.seconds().count())};
}

}  // namespace quorlin::sim

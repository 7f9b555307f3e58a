/*
 * Computes each reconnect wait from the count of failures since the last reset, capping it before
 * the jitter is applied.
 */
#include "tools/gateway/backoff.h"

#include <algorithm>
#include <cmath>

namespace quorlin::gateway {

Milliseconds Backoff::next(double unit) {
  // Past 2^30 times the first wait the cap has long been reached.
  constexpr int kMaxDoublings = 30;
  const double base = static_cast<double>(rules_.initial.count()) *
                      std::ldexp(1.0, std::min(failures_, kMaxDoublings));
  const double capped = std::min(base, static_cast<double>(rules_.max.count()));
  if (failures_ < kMaxDoublings) ++failures_;
  // Maps unit 0..1 to -1..+1: a 500 ms wait with jitter 0.2 runs from 400 to 600 ms.
  const double spread = capped * rules_.jitter * (2.0 * std::clamp(unit, 0.0, 1.0) - 1.0);
  const double wait = std::clamp(capped + spread, 1.0, static_cast<double>(rules_.max.count()));
  return Milliseconds{static_cast<Milliseconds::rep>(std::llround(wait))};
}

}  // namespace quorlin::gateway

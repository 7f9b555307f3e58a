// The wait before the next attempt to reopen a lost link: doubling from the
// first wait up to the cap, each drawn within the jitter of its value so
// that readers lost together do not come back in step. The random draw is
// the caller's, so that a test can fix it.
#ifndef QUORLIN_TOOLS_GATEWAY_BACKOFF_H_
#define QUORLIN_TOOLS_GATEWAY_BACKOFF_H_

#include "tools/gateway/config.h"

namespace quorlin::gateway {

class Backoff {
 public:
  explicit Backoff(const ReconnectConfig& rules) : rules_(rules) {}
  // The next wait; unit is a draw from [0, 1).
  Milliseconds next(double unit);
  // After a success: the next failure waits the first wait again.
  void reset() { failures_ = 0; }
  int failures() const { return failures_; }

 private:
  ReconnectConfig rules_;
  int failures_ = 0;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_BACKOFF_H_

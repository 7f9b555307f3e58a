/*
 * Keeps one flag per thread that the library's frame trace clears on a send and sets on an
 * overflow, so an overflow shows until that thread sends again.
 */
#include "tools/gateway/overflow_watch.h"

#include <mutex>

#include "api/quorlin.h"

namespace quorlin::gateway {
namespace {

thread_local bool overflowed = false;

void on_frame(void*, int, int direction, const unsigned char*, int) {
  if (direction == TraceSent) overflowed = false;
  if (direction == TraceOverflow) overflowed = true;
}

}  // namespace

void install_overflow_watch() {
  static std::once_flag installed;
  std::call_once(installed, [] { (void)SetFrameTrace(on_frame, nullptr); });
}

bool last_receive_overflowed() {
  return overflowed;
}

}  // namespace quorlin::gateway

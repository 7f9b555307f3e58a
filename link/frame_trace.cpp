// SetFrameTrace and the one place that calls the trace callback.
#include "link/frame_trace.h"

#include <algorithm>
#include <climits>

namespace quorlin {

// The callback runs under the trace lock: calls from several threads reach
// it one at a time, and none reaches it once SetFrameTrace has turned it
// off or changed it.
void report_frame(int port_index, QuorlinTraceDirection direction, const std::uint8_t* bytes,
                  std::size_t length) {
  FrameTraceHook& hook = Module.frame_trace;
  const std::lock_guard<TicketLock> lock(hook.trace_lock);
  if (hook.callback == nullptr) return;
  const auto count = static_cast<int>(std::min<std::size_t>(length, INT_MAX));
  hook.callback(hook.context, port_index, direction, bytes, count);
}

}  // namespace quorlin

int SetFrameTrace(QuorlinFrameTrace callback, void* context) {
  quorlin::FrameTraceHook& hook = quorlin::Module.frame_trace;
  const std::lock_guard<quorlin::TicketLock> lock(hook.trace_lock);
  hook.callback = callback;
  hook.context = callback != nullptr ? context : nullptr;
  hook.trace_on.store(callback != nullptr, std::memory_order_relaxed);
  return ResultOk;
}

// SetFrameTrace and the one place that calls the trace callback.
#include "link/frame_trace.h"

#include <algorithm>
#include <climits>

namespace quorlin {

void report_frame(int port_index, QuorlinTraceDirection direction, const std::uint8_t* bytes,
                  std::size_t length) {
  const FrameTraceHook hook = Module.FrameTrace;
  const auto count = static_cast<int>(std::min<std::size_t>(length, INT_MAX));
  hook.callback(hook.context, port_index, direction, bytes, count);
}

}  // namespace quorlin

int SetFrameTrace(QuorlinFrameTrace callback, void* context) {
  quorlin::Module.FrameTrace = {callback, callback != nullptr ? context : nullptr};
  return ResultOk;
}

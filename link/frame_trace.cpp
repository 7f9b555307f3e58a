// SetFrameTrace and the one place that calls the trace callback.
#include "link/frame_trace.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "frame/frame_mask.h"
#include "link/frame_capture.h"

namespace quorlin {
namespace {

thread_local const TraceSecrets* current_secrets = nullptr;
thread_local bool current_masked = false;

// The frame with the current exchange's secrets masked into copy; whether
// there were any in it.
bool masked_copy(QuorlinTraceDirection direction, const std::uint8_t* bytes, std::size_t length,
                 std::vector<std::uint8_t>* copy) {
  const TraceSecrets* secrets = current_secrets;
  if (secrets == nullptr || length == 0) return false;
  const bool sent = direction == TraceSent;
  if (sent ? secrets->count == 0 && !secrets->all_request_data : !secrets->reply_data) {
    return false;
  }
  copy->assign(bytes, bytes + length);
  if (sent) {
    return frame::mask_request(copy->data(), length, secrets->data_start, secrets->spans,
                               secrets->count, secrets->all_request_data);
  }
  return frame::mask_reply_data(copy->data(), length);
}

}  // namespace

TraceSecretsScope::TraceSecretsScope(const TraceSecrets& secrets) : previous_(current_secrets) {
  current_secrets = secrets.any() ? &secrets : nullptr;
}

TraceSecretsScope::~TraceSecretsScope() {
  current_secrets = previous_;
}

// The callback runs under the trace lock: calls from several threads reach
// it one at a time, and none reaches it once SetFrameTrace has turned it
// off or changed it.
void report_frame(int port_index, QuorlinTraceDirection direction, const std::uint8_t* bytes,
                  std::size_t length) {
  FrameTraceHook& hook = Module.frame_trace;
  std::vector<std::uint8_t> copy;
  const bool masked = masked_copy(direction, bytes, length, &copy);
  // A capture is always masked.
  if (hook.capture_on.load(std::memory_order_relaxed)) {
    capture_frame(port_index, direction, masked ? copy.data() : bytes, length, masked);
  }
  const std::lock_guard<TicketLock> lock(hook.trace_lock);
  if (hook.callback == nullptr) return;
  const bool raw = hook.raw.load(std::memory_order_relaxed);
  const std::uint8_t* handed = masked && !raw ? copy.data() : bytes;
  current_masked = masked && !raw;
  const auto count = static_cast<int>(std::min<std::size_t>(length, INT_MAX));
  hook.callback(hook.context, port_index, direction, handed, count);
  current_masked = false;
}

void refresh_trace_on() {
  FrameTraceHook& hook = Module.frame_trace;
  const std::lock_guard<TicketLock> lock(hook.trace_lock);
  hook.trace_on.store(hook.callback != nullptr || hook.capture_on.load(std::memory_order_relaxed),
                      std::memory_order_relaxed);
}

}  // namespace quorlin

int SetFrameTrace(QuorlinFrameTrace callback, void* context) {
  quorlin::FrameTraceHook& hook = quorlin::Module.frame_trace;
  const std::lock_guard<quorlin::TicketLock> lock(hook.trace_lock);
  hook.callback = callback;
  hook.context = callback != nullptr ? context : nullptr;
  hook.trace_on.store(callback != nullptr || hook.capture_on.load(std::memory_order_relaxed),
                      std::memory_order_relaxed);
  return ResultOk;
}

int SetFrameTraceRaw(int raw) {
  quorlin::Module.frame_trace.raw.store(raw != 0, std::memory_order_relaxed);
  return ResultOk;
}

int FrameTraceMasked(void) {
  return quorlin::current_masked ? 1 : 0;
}

// The frame trace: the application's callback sees every frame the library
// sends and every reply it gathers, and a capture file records them. Off by
// default; then each report costs the caller one branch. Secrets are masked
// unless the application asked for raw frames.
#ifndef QUORLIN_LINK_FRAME_TRACE_H_
#define QUORLIN_LINK_FRAME_TRACE_H_

#include <cstddef>
#include <cstdint>

#include "api/quorlin.h"
#include "frame/secret_span.h"
#include "link/module_state.h"

namespace quorlin {

// Where the secrets lie in the exchange under way on this thread: spans of
// the request's data (which start at data_start in the frame), all of its
// data, or the data of its reply.
struct TraceSecrets {
  const SecretSpan* spans = nullptr;
  std::size_t count = 0;
  std::size_t data_start = 0;
  bool all_request_data = false;
  bool reply_data = false;
  bool any() const { return count != 0 || all_request_data || reply_data; }
};

// Names the secrets of one exchange for as long as it lives.
class TraceSecretsScope {
 public:
  explicit TraceSecretsScope(const TraceSecrets& secrets);
  ~TraceSecretsScope();
  TraceSecretsScope(const TraceSecretsScope&) = delete;
  TraceSecretsScope& operator=(const TraceSecretsScope&) = delete;

 private:
  const TraceSecrets* previous_;
};

// Hands bytes to the trace callback and the capture; only trace_frame
// calls it.
void report_frame(int port_index, QuorlinTraceDirection direction, const std::uint8_t* bytes,
                  std::size_t length);

// Sets trace_on from the callback and the capture, under the trace lock.
void refresh_trace_on();

inline void trace_frame(int port_index, QuorlinTraceDirection direction, const std::uint8_t* bytes,
                        std::size_t length) {
  if (Module.frame_trace.trace_on.load(std::memory_order_relaxed)) [[unlikely]] {
    report_frame(port_index, direction, bytes, length);
  }
}

}  // namespace quorlin

#endif  // QUORLIN_LINK_FRAME_TRACE_H_

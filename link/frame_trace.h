// The frame trace: the application's callback sees every frame the library
// sends and every reply it gathers. Off by default; then each report costs
// the caller one branch.
#ifndef QUORLIN_LINK_FRAME_TRACE_H_
#define QUORLIN_LINK_FRAME_TRACE_H_

#include <cstddef>
#include <cstdint>

#include "api/quorlin.h"
#include "link/module_state.h"

namespace quorlin {

// Hands bytes to the trace callback; only trace_frame calls it.
void report_frame(int port_index, QuorlinTraceDirection direction, const std::uint8_t* bytes,
                  std::size_t length);

inline void trace_frame(int port_index, QuorlinTraceDirection direction, const std::uint8_t* bytes,
                        std::size_t length) {
  if (Module.frame_trace.trace_on.load(std::memory_order_relaxed)) [[unlikely]] {
    report_frame(port_index, direction, bytes, length);
  }
}

}  // namespace quorlin

#endif  // QUORLIN_LINK_FRAME_TRACE_H_

// The receive routines of the reader-side inventory buffer, as policies of
// the gathering loop: GetDataFromPort_buff for the buffer inventory and
// GetBufferDataFromPort for reading the buffer back.
#ifndef QUORLIN_GEN2_BUFFER_RECEIVE_H_
#define QUORLIN_GEN2_BUFFER_RECEIVE_H_

#include "gen2/inventory_receive.h"
#include "link/gather.h"

namespace quorlin::gen2 {

// GetDataFromPort_buff differs from the generic receive in having no early
// give-up on silence: it always waits up to T + 1000 ms.
inline constexpr ReceivePolicy kBufferInventoryReceive{
    .limits = {.silence_ms = kNoSilenceLimit},
};

// Complete when a whole frame with Status 1 closes the gathered bytes.
std::optional<frame::Bytes> buffer_read_end(const std::uint8_t* bytes, std::size_t count,
                                            Transport transport, std::size_t& resume);

// A buffer read takes at most this long, whatever InventoryWaitFlag says.
inline constexpr std::uint32_t kBufferReadLimitMs = 5000;

constexpr TimeLimits within_buffer_read_limit(TimeLimits limits) {
  limits.units = 0;
  limits.margin_ms = kBufferReadLimitMs;
  return limits;
}

// GetBufferDataFromPort differs from the inventory's multi-frame receive in
// its end rule and its total limit; its silence limits, reads, capacity and
// gathering area are the inventory's.
inline constexpr ReceivePolicy kBufferReadReceive = [] {
  ReceivePolicy policy = kInventoryReceive;
  policy.end_rule = buffer_read_end;
  policy.limits = within_buffer_read_limit(policy.limits);
  policy.tcp_limits = within_buffer_read_limit(*policy.tcp_limits);
  return policy;
}();

}  // namespace quorlin::gen2

#endif  // QUORLIN_GEN2_BUFFER_RECEIVE_H_

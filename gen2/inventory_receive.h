// GetInventoryDataFromPort1's policy: it gathers every frame of a
// multi-frame inventory reply.
#ifndef QUORLIN_GEN2_INVENTORY_RECEIVE_H_
#define QUORLIN_GEN2_INVENTORY_RECEIVE_H_

#include "link/gather.h"

namespace quorlin::gen2 {

// Complete when a whole frame with a Status other than 3 and 4 closes the
// gathered bytes.
std::optional<frame::Bytes> inventory_end(const std::uint8_t* bytes, std::size_t count,
                                          Transport transport, std::size_t& resume);

// Differs from the generic receive in its end rule, its limits (1500 ms of
// silence on TCP, 2 x T + 5000 ms in all), its 30000-byte TCP receives, and
// gathering in ResponseFrame on every link.
inline constexpr ReceivePolicy kInventoryReceive{
    .end_rule = inventory_end,
    .limits = {.units = 2, .margin_ms = 5000},
    .tcp_limits = TimeLimits{.silence_ms = 1500, .units = 2, .margin_ms = 5000},
    .tcp_read_size = 30000,
    .area = GatherArea::kResponseFrame,
};

}  // namespace quorlin::gen2

#endif  // QUORLIN_GEN2_INVENTORY_RECEIVE_H_

// GetDataFromPort1's policy: it gathers the record frames and the end frame
// of a tag-buffer reply.
#ifndef QUORLIN_CONFIG_TAG_BUFFER_RECEIVE_H_
#define QUORLIN_CONFIG_TAG_BUFFER_RECEIVE_H_

#include "link/gather.h"

namespace quorlin::config {

// Complete once the end frame has wholly arrived; everything gathered,
// bytes behind the end frame included, is the reply.
std::optional<frame::Bytes> tag_buffer_end(const std::uint8_t* bytes, std::size_t count,
                                           Transport transport, std::size_t& resume);

// Differs from the generic receive in its end rule, its limits (2000 ms of
// silence and 6000 ms in all on every link, whatever InventoryWaitFlag says)
// and its 30000-byte TCP receives.
inline constexpr ReceivePolicy kTagBufferReceive{
    .end_rule = tag_buffer_end,
    .limits = {.silence_ms = 2000, .units = 0, .margin_ms = 6000},
    .tcp_read_size = 30000,
};

}  // namespace quorlin::config

#endif  // QUORLIN_CONFIG_TAG_BUFFER_RECEIVE_H_

// Sending one frame on the link that a PortIndex names.
#ifndef QUORLIN_LINK_SEND_H_
#define QUORLIN_LINK_SEND_H_

#include <cstdint>

#include "link/module_state.h"

namespace quorlin {

// SendDataToPort on the calling thread's exchange state.
[[nodiscard]] int send_frame(ExchangeState& state, const std::uint8_t* frame, std::uint32_t length,
                             int port_index);

// Whether a send on this link forgets the previous reply itself (all of
// ResponseFrame and ResponseLength), so that an exchange need not clear it.
[[nodiscard]] bool send_forgets_reply(int port_index);

}  // namespace quorlin

#endif  // QUORLIN_LINK_SEND_H_

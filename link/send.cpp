// SendDataToPort: one frame onto the link that a PortIndex names.
#include "link/send.h"

#include "api/quorlin.h"
#include "link/frame_trace.h"
#include "link/locks.h"
#include "link/module_state.h"
#include "link/transport.h"

namespace quorlin {

int send_frame(ExchangeState& state, const std::uint8_t* frame, std::uint32_t length,
               int port_index) {
  // Held until return, so the trace and the send of one frame happen under the same lock.
  const LinkLock lock(state, port_index);
  const LinkOps* link = link_of(port_index);
  if (link == nullptr) return ResultPortInvalid;
  // Traced before the send, so a frame whose send then fails is in the trace as well.
  trace_frame(port_index, TraceSent, frame, length);
  return link->send(state, frame, length, port_index);
}

// True for TCP, whose send zeroes ResponseLength itself; false for serial and for an index without
// a transport.
bool send_forgets_reply(int port_index) {
  const LinkOps* link = link_of(port_index);
  return link != nullptr && link->send_forgets_reply;
}

}  // namespace quorlin

int SendDataToPort(unsigned char* frame, unsigned int length, int PortIndex) {
  // A null frame with length 0 passes this check and goes on to send_frame.
  if (frame == nullptr && length != 0) return ResultParameterError;
  return quorlin::send_frame(quorlin::exchange_state(), frame, length, PortIndex);
}

// What a link does on each transport, one file per transport holding all of
// it (serial_transport.cpp, tcp_transport.cpp, usb_transport.cpp): what a
// send is, what one read of a receive is, what a send forgets, and what a
// read of autonomous-mode data is. The send, the gathering loop and the
// families call these through link_of instead of switching on the
// transport themselves.
#ifndef QUORLIN_LINK_TRANSPORT_H_
#define QUORLIN_LINK_TRANSPORT_H_

#include <cstddef>
#include <cstdint>

#include "link/gather.h"
#include "link/module_state.h"

namespace quorlin {

// What one read attempt brought, and whether the link failed it at once: a
// peer that has closed, a driver connection that broke, a read refused.
struct Pass {
  std::uint32_t got = 0;
  bool failed = false;
};

// One read of what a reader in an autonomous mode sent by itself: the
// result, the bytes read into the scratch area, how many of them the
// caller's buffer takes, and whether the count is written even when none
// came.
struct ActiveRead {
  int result = 0;
  std::uint32_t got = 0;
  std::uint32_t room = 0;
  bool count_always = false;
};

struct LinkOps {
  // Sends a whole frame; a library result, or a USB request's (-1 to -4).
  int (*send)(ExchangeState& state, const std::uint8_t* frame, std::uint32_t length,
              int port_index);
  // One read of a receive into scratch (kReceiveScratchSize bytes).
  Pass (*read_once)(const ReceivePolicy& policy, int port_index, std::uint8_t* scratch);
  // Whether the link is there to receive from (else ResultPortInvalid).
  bool (*can_receive)(int port_index);
  // What the reader sent by itself, read once into scratch; nullptr where
  // a link has none to read.
  ActiveRead (*read_active)(std::uint8_t* scratch, int port_index);
  // A send forgets the previous reply (ResponseFrame and ResponseLength)
  // instead of purging the link, so an exchange need not clear it again.
  bool send_forgets_reply;
  // A read only asks what is there and never waits for bytes, so the
  // gathering loop waits between reads that found nothing.
  bool read_never_waits;
};

// The link's operations for a PortIndex, or nullptr outside every range.
[[nodiscard]] const LinkOps* link_of(int port_index);

// Every read lands in the scratch area first; none may ask for more.
inline std::uint32_t scratch_read_size(std::uint32_t wanted) {
  return wanted < kReceiveScratchSize ? wanted : static_cast<std::uint32_t>(kReceiveScratchSize);
}

// The serial link after the reader's own rate has changed: the host port
// of com follows at rate, with the longer time-outs, its queues and a clear
// of both buffers. False (the port closed) when it refuses its settings.
[[nodiscard]] bool serial_follow_rate(int com, std::uint32_t rate);

}  // namespace quorlin

#endif  // QUORLIN_LINK_TRANSPORT_H_

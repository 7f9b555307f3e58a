// The one place that maps a PortIndex to its transport's operations.
#include "link/transport.h"

namespace quorlin {

extern const LinkOps kSerialLink;
extern const LinkOps kTcpLink;
extern const LinkOps kUsbLink;

const LinkOps* link_of(int port_index) {
  switch (transport_of(port_index)) {
    case Transport::kSerial:
      return &kSerialLink;
    case Transport::kTcp:
      return &kTcpLink;
    case Transport::kUsb:
      return &kUsbLink;
    case Transport::kNone:
      break;
  }
  return nullptr;
}

}  // namespace quorlin

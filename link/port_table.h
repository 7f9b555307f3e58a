// The PortTable of open links and the PortIndex spaces that select a
// transport.
#ifndef QUORLIN_LINK_PORT_TABLE_H_
#define QUORLIN_LINK_PORT_TABLE_H_

#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace quorlin {

// PortIndex ranges: serial COM number, USB slot + 255, TCP port number, and
// the further TCP links: a link to a port number that a link to another
// host holds already gets the first free index of that range instead.
inline constexpr int kFirstSerialIndex = 1;
inline constexpr int kLastSerialIndex = 255;
inline constexpr int kFirstUsbIndex = 256;
inline constexpr int kLastUsbIndex = 1023;
inline constexpr int kFirstTcpIndex = 1024;
inline constexpr int kLastTcpIndex = 65535;
inline constexpr int kFirstFurtherTcpIndex = 65536;
inline constexpr int kLastFurtherTcpIndex = 66559;
// Every table indexed by PortIndex has this many entries.
inline constexpr int kLastIndex = kLastFurtherTcpIndex;

// USB slots 1 to 768; PortIndex = slot + kUsbSlotOffset.
inline constexpr int kUsbSlotOffset = 255;
inline constexpr int kUsbSlotCount = kLastUsbIndex - kUsbSlotOffset;

enum class Transport { kNone, kSerial, kUsb, kTcp };

constexpr Transport transport_of(int port_index) {
  if (port_index >= kFirstSerialIndex && port_index <= kLastSerialIndex) return Transport::kSerial;
  if (port_index >= kFirstUsbIndex && port_index <= kLastUsbIndex) return Transport::kUsb;
  if (port_index >= kFirstTcpIndex && port_index <= kLastFurtherTcpIndex) return Transport::kTcp;
  return Transport::kNone;
}

struct PortTableType {
  // Every entry starts not open and every flag at 0.
  constexpr PortTableType() {
    handle.fill(platform::kInvalidHandle);
    socket.fill(platform::kInvalidSocket);
  }

  // Serial (1-255) and USB (256-1023) handles; index 0 is unused.
  std::array<platform::Handle, kLastUsbIndex + 1> handle;
  // TCP sockets (1024-66559); lower entries are unused.
  std::array<platform::Socket, kLastIndex + 1> socket;
  // 1 once a serial or TCP link has passed its probe.
  std::array<std::int32_t, kLastIndex + 1> open_flag{};
  // 1 while a USB slot (1-768) is in use; entry 0 is unused.
  std::array<std::int32_t, kUsbSlotCount + 1> usb_slot_flag{};
};

}  // namespace quorlin

#endif  // QUORLIN_LINK_PORT_TABLE_H_

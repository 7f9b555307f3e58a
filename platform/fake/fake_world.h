// The fake platform's state, shared by its serial, TCP, USB and clock parts.
#ifndef QUORLIN_PLATFORM_FAKE_FAKE_WORLD_H_
#define QUORLIN_PLATFORM_FAKE_FAKE_WORLD_H_

#include <map>
#include <memory>
#include <utility>

#include "platform/fake/fake_platform.h"

namespace quorlin::fake {

struct SocketState {
  TcpEndpoint* endpoint = nullptr;  // set once a connection is made
  std::string ip;
  std::uint16_t port = 0;
  bool connecting = false;
};

struct World {
  std::uint32_t start_tick = 0;
  std::uint64_t elapsed = 0;
  std::map<int, std::unique_ptr<SerialDevice>> serial;
  std::map<std::pair<std::string, std::uint16_t>, std::unique_ptr<TcpEndpoint>> tcp;
  std::map<platform::Socket, SocketState> sockets;
  platform::Socket next_socket = 100;
  bool socket_creation_fails = false;
  int socket_library_refs = 0;
  std::vector<std::unique_ptr<UsbReader>> usb;
  bool usb_enumeration_fails = false;
  std::string usb_listed_directory;
  int open_error = 0;
};

World& world();

// Moves the clock forward to at, never back.
void advance_to(std::uint64_t at);

// Handles: serial ports and USB readers get handles in separate ranges.
inline constexpr platform::Handle kSerialHandleBase = 0x1000;
inline constexpr platform::Handle kUsbHandleBase = 0x2000;

}  // namespace quorlin::fake

#endif  // QUORLIN_PLATFORM_FAKE_FAKE_WORLD_H_

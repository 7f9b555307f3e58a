// The message layout between the library and a reader USB driver on POSIX
// systems, where each reader interface is a Unix-domain stream socket.
//
// Request:  u32 request id, u32 control code, u32 input length,
//           u32 output capacity, then the input bytes.
// Answer:   u32 request id, u32 completion status (0: done), u32 output
//           length (at most the request's output capacity), then the output.
// All numbers little-endian. The driver answers each request once, in order.
#ifndef QUORLIN_PLATFORM_POSIX_USB_MESSAGES_H_
#define QUORLIN_PLATFORM_POSIX_USB_MESSAGES_H_

#include <cstddef>
#include <cstdint>

namespace quorlin::platform::usb_messages {

inline constexpr std::size_t kRequestHeaderSize = 16;
inline constexpr std::size_t kAnswerHeaderSize = 12;
inline constexpr std::uint32_t kStatusDone = 0;

inline void put_u32(std::uint8_t* out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

inline std::uint32_t get_u32(const std::uint8_t* in) {
  return std::uint32_t{in[0]} | std::uint32_t{in[1]} << 8 | std::uint32_t{in[2]} << 16 |
         std::uint32_t{in[3]} << 24;
}

}  // namespace quorlin::platform::usb_messages

#endif  // QUORLIN_PLATFORM_POSIX_USB_MESSAGES_H_

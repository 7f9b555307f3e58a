// Command codes of the AT-mode requests and the end rules of the AT receive.
#ifndef QUORLIN_PASSTHROUGH_COMMAND_CODES_H_
#define QUORLIN_PASSTHROUGH_COMMAND_CODES_H_

#include <cstddef>
#include <cstdint>

#include "frame/layout.h"

namespace quorlin::passthrough {

inline constexpr std::uint8_t kCmdChangeAtMode = 0x4D;
inline constexpr std::uint8_t kCmdTransparent = 0x4E;

// Values of ATReceiveMode: the end rule of the AT receive.
inline constexpr std::int32_t kStatusOnlyRule = 1;
inline constexpr std::int32_t kStatusZeroFrameRule = 2;

// A pass-through request carries the parameter byte and at most this many
// bytes, so that its Len fits one byte.
inline constexpr std::size_t kMaxPassedBytes = frame::kMaxRequestData - 1;

}  // namespace quorlin::passthrough

#endif  // QUORLIN_PASSTHROUGH_COMMAND_CODES_H_

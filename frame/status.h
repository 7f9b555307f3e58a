// Reply Status values that every command shares. A family's own Status
// values are in its command_codes.h.
#ifndef QUORLIN_FRAME_STATUS_H_
#define QUORLIN_FRAME_STATUS_H_

#include <cstdint>

namespace quorlin::frame {

// The command was carried out.
inline constexpr std::uint8_t kStatusOk = 0x00;
// The tag answered a tag-access command with an error, whose code is the
// reply's first data byte.
inline constexpr std::uint8_t kStatusTagError = 0xFC;

}  // namespace quorlin::frame

#endif  // QUORLIN_FRAME_STATUS_H_

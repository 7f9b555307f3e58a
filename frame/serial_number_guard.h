// The two guard bytes that the reader wants in front of a new serial number.
// They are a setting of the library (SetSerialNumberGuard), with this
// default, which the simulator expects as well.
#ifndef QUORLIN_FRAME_SERIAL_NUMBER_GUARD_H_
#define QUORLIN_FRAME_SERIAL_NUMBER_GUARD_H_

#include <array>
#include <cstdint>

namespace quorlin {

using SerialNumberGuard = std::array<std::uint8_t, 2>;

inline constexpr SerialNumberGuard kDefaultSerialNumberGuard = {0x5A, 0xA5};

}  // namespace quorlin

#endif  // QUORLIN_FRAME_SERIAL_NUMBER_GUARD_H_

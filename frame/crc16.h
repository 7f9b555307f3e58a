// The frame check sequence, as pure functions usable by the library and by
// the simulator alike.
#ifndef QUORLIN_FRAME_CRC16_H_
#define QUORLIN_FRAME_CRC16_H_

#include <cstddef>
#include <cstdint>

namespace quorlin {

// CRC-16/MCRF4XX: reflected polynomial 0x8408 (0x1021 bit-reversed), preset
// 0xFFFF, no final XOR, bytes taken least significant bit first. Check value
// over the ASCII digits "123456789" is 0x6F91. Sent low byte first.
inline constexpr std::uint16_t kCrcPolynomial = 0x8408;
inline constexpr std::uint16_t kCrcPreset = 0xFFFF;

constexpr std::uint16_t crc16(const std::uint8_t* data, std::size_t length) {
  std::uint16_t crc = kCrcPreset;
  for (std::size_t i = 0; i < length; ++i) {
    crc ^= data[i];
    for (int bit = 0; bit < 8; ++bit) {
      const bool out = (crc & 1u) != 0;
      crc = static_cast<std::uint16_t>(crc >> 1);
      if (out) crc ^= kCrcPolynomial;
    }
  }
  return crc;
}

// Stores crc at out[0] (low byte) and out[1] (high byte).
constexpr void store_crc(std::uint8_t* out, std::uint16_t crc) {
  out[0] = static_cast<std::uint8_t>(crc & 0xFF);
  out[1] = static_cast<std::uint8_t>(crc >> 8);
}

}  // namespace quorlin

#endif  // QUORLIN_FRAME_CRC16_H_

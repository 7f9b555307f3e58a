// The frame check sequence, as pure functions usable by the library and by
// the simulator alike.
#ifndef QUORLIN_FRAME_CRC16_H_
#define QUORLIN_FRAME_CRC16_H_

#include <array>
#include <cstddef>
#include <cstdint>

namespace quorlin {

// CRC-16/MCRF4XX: reflected polynomial 0x8408 (0x1021 bit-reversed), preset
// 0xFFFF, no final XOR, bytes taken least significant bit first. Check value
// over the ASCII digits "123456789" is 0x6F91. Sent low byte first.
inline constexpr std::uint16_t kCrcPolynomial = 0x8408;
inline constexpr std::uint16_t kCrcPreset = 0xFFFF;

// The CRC of one byte: eight steps of shifting right, XORing the
// polynomial in when the bit shifted out was 1.
constexpr std::uint16_t crc16_of_byte(std::uint16_t value) {
  for (int bit = 0; bit < 8; ++bit) {
    const bool out = (value & 1u) != 0;
    value = static_cast<std::uint16_t>(value >> 1);
    if (out) value ^= kCrcPolynomial;
  }
  return value;
}

// Those steps for every byte value, so that a frame takes one look-up a byte.
inline constexpr auto kCrcTable = [] {
  std::array<std::uint16_t, 256> table{};
  for (std::size_t i = 0; i < table.size(); ++i) {
    table[i] = crc16_of_byte(static_cast<std::uint16_t>(i));
  }
  return table;
}();

constexpr std::uint16_t crc16(const std::uint8_t* data, std::size_t length) {
  std::uint16_t crc = kCrcPreset;
  for (std::size_t i = 0; i < length; ++i) {
    crc = static_cast<std::uint16_t>((crc >> 8) ^ kCrcTable[(crc ^ data[i]) & 0xFFu]);
  }
  return crc;
}

inline constexpr std::uint8_t kCrcCheckInput[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
static_assert(crc16(kCrcCheckInput, sizeof kCrcCheckInput) == 0x6F91);

// Stores crc at out[0] (low byte) and out[1] (high byte).
constexpr void store_crc(std::uint8_t* out, std::uint16_t crc) {
  out[0] = static_cast<std::uint8_t>(crc & 0xFF);
  out[1] = static_cast<std::uint8_t>(crc >> 8);
}

}  // namespace quorlin

#endif  // QUORLIN_FRAME_CRC16_H_

// Hex strings for byte data on command lines and in scenario files.
#ifndef QUORLIN_TOOLS_COMMON_HEX_H_
#define QUORLIN_TOOLS_COMMON_HEX_H_

#include <cstdint>
#include <string>
#include <vector>

namespace quorlin::tools {

// "E2001A", "0xE2001A", "E2 00 1a", "E2:00:1A" or "0xE2 0x00": spaces or
// colons between whole bytes, each group may open with 0x. False on bad
// input, such as an odd number of digits.
bool parse_hex(const std::string& text, std::vector<std::uint8_t>* bytes);
// A byte written as decimal, 0x hex or (with a leading 0) octal, as strtoul
// reads it: 0 to 255. False for anything else.
bool parse_byte(const std::string& text, std::uint8_t* byte);
// Upper-case hex, separator between bytes.
std::string to_hex(const std::uint8_t* data, std::size_t length, const char* separator = " ");
inline std::string to_hex(const std::vector<std::uint8_t>& bytes, const char* separator = " ") {
  return to_hex(bytes.data(), bytes.size(), separator);
}

}  // namespace quorlin::tools

#endif  // QUORLIN_TOOLS_COMMON_HEX_H_

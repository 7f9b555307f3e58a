/*
 * Turns hex text into bytes and back, and reads single byte values. parse_hex walks its text once,
 * pairing digits through a held high nibble, with the small helpers spotting separators and
 * prefixes. What to_hex writes with a space or colon between bytes, parse_hex reads back.
 */
#include "tools/common/hex.h"

#include <cctype>
#include <cstdlib>

namespace quorlin::tools {
namespace {

bool is_separator(char c) {
  return c == ' ' || c == ':';
}

bool starts_prefix(const std::string& text, std::size_t at) {
  return text[at] == '0' && at + 1 < text.size() && (text[at + 1] == 'x' || text[at + 1] == 'X');
}

// Expects a hex digit, which parse_hex checks first; 'C' is lowered to 'c' and gives 12.
int nibble(char c) {
  return std::isdigit(static_cast<unsigned char>(c))
             ? c - '0'
             : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
}

}  // namespace

bool parse_hex(const std::string& text, std::vector<std::uint8_t>* bytes) {
  bytes->clear();
  // -1 means no digit is waiting; in "E2" the 14 is held until the 2 makes 14 << 4 | 2 = 0xE2.
  int high = -1;
  bool group_start = true;  // a group of digits may open with 0x
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (is_separator(c)) {
      if (high >= 0) return false;  // separators stand between whole bytes
      group_start = true;
      continue;
    }
    if (group_start && starts_prefix(text, at)) {
      ++at;
      group_start = false;
      continue;
    }
    group_start = false;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    if (high < 0) {
      high = nibble(c);
    } else {
      bytes->push_back(static_cast<std::uint8_t>(high << 4 | nibble(c)));
      high = -1;
    }
  }
  // A digit still held means an odd count; bytes keeps whatever was parsed before a failure.
  return high < 0;
}

bool parse_byte(const std::string& text, std::uint8_t* byte) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || value > 0xFF) return false;
  *byte = static_cast<std::uint8_t>(value);
  return true;
}

std::string to_hex(const std::uint8_t* data, std::size_t length, const char* separator) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < length; ++i) {
    if (i != 0) out += separator;
    out += kDigits[data[i] >> 4];
    out += kDigits[data[i] & 0x0F];
  }
  return out;
}

}  // namespace quorlin::tools

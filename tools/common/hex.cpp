#include "tools/common/hex.h"

#include <cctype>

namespace quorlin::tools {

bool parse_hex(const std::string& text, std::vector<std::uint8_t>* bytes) {
  bytes->clear();
  int high = -1;
  for (const char c : text) {
    if (c == ' ' && high < 0) continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    const int nibble = std::isdigit(static_cast<unsigned char>(c))
                           ? c - '0'
                           : std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    if (high < 0) {
      high = nibble;
    } else {
      bytes->push_back(static_cast<std::uint8_t>(high << 4 | nibble));
      high = -1;
    }
  }
  return high < 0;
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

/*
 * Cuts the text of a fault option into a name and key and value strings, leaving their meaning to
 * the caller's take, and checks the numbers among them.
 */
#include "tools/sim/fault_text.h"

#include <cerrno>
#include <cstdlib>

namespace quorlin::sim {

bool parse_number(const std::string& text, unsigned long max, unsigned long* value) {
  // strtoul reads an empty string as 0 and leaves end at the terminator, so without this test a
  // missing value would pass as 0.
  if (text.empty()) return false;
  char* end = nullptr;
  // Where long is 32 bits, 2^32 and up give ULONG_MAX, which is not above
  // a maximum of 0xFFFFFFFF: ERANGE tells them apart.
  errno = 0;
  *value = std::strtoul(text.c_str(), &end, 0);
  return errno == 0 && end != nullptr && *end == '\0' && *value <= max;
}

bool parse_fault_text(const std::string& text, std::string* name,
                      const std::function<bool(const std::string&, const std::string&)>& take,
                      std::string* error) {
  const auto colon = text.find(':');
  if (colon == std::string::npos) {
    *error = "expected NAME:key=value,... in " + text;
    return false;
  }
  *name = text.substr(0, colon);
  std::size_t at = colon + 1;
  for (;;) {
    const auto comma = text.find(',', at);
    // Without a further comma the count is npos and the item runs to the end; a trailing comma
    // yields one more, empty item.
    const std::string item = text.substr(at, comma == std::string::npos ? comma : comma - at);
    const auto equals = item.find('=');
    if (!take(item.substr(0, equals), equals == std::string::npos ? "" : item.substr(equals + 1))) {
      *error = "bad item '" + item + "' in " + text;
      return false;
    }
    if (comma == std::string::npos) return true;
    at = comma + 1;
  }
}

}  // namespace quorlin::sim

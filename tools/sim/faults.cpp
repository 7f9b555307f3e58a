#include "tools/sim/faults.h"

#include <cstdlib>

#include "tools/common/hex.h"

namespace quorlin::sim {
using tools::parse_hex;
namespace {

bool parse_number(const std::string& text, unsigned long max, unsigned long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtoul(text.c_str(), &end, 0);
  return end != nullptr && *end == '\0' && *value <= max;
}

bool apply_key(const std::string& key, const std::string& value, Fault* fault) {
  unsigned long n = 0;
  if (key == "crc") return value.empty() && (fault->bad_crc = true);
  if (key == "silent") return value.empty() && (fault->silent = true);
  if (key == "extra") return parse_hex(value, &fault->extra) && !fault->extra.empty();
  const bool byte_key = key == "recmd" || key == "status" || key == "address";
  if (!parse_number(value, byte_key ? 0xFF : 0xFFFFFFFF, &n)) return false;
  if (key == "delay")
    fault->delay_ms = static_cast<std::uint32_t>(n);
  else if (key == "pieces")
    fault->pieces = static_cast<std::uint32_t>(n == 0 ? 1 : n);
  else if (key == "gap")
    fault->gap_ms = static_cast<std::uint32_t>(n);
  else if (key == "skip")
    fault->skip = static_cast<std::uint32_t>(n);
  else if (key == "times")
    fault->times = static_cast<std::uint32_t>(n);
  else if (key == "recmd")
    fault->recmd = static_cast<std::uint8_t>(n);
  else if (key == "status")
    fault->status = static_cast<std::uint8_t>(n);
  else if (key == "address")
    fault->address = static_cast<std::uint8_t>(n);
  else
    return false;
  return true;
}

}  // namespace

bool parse_fault(const std::string& text, std::uint8_t* command, Fault* fault, std::string* error) {
  const auto colon = text.find(':');
  unsigned long code = 0;
  if (colon == std::string::npos || !parse_number(text.substr(0, colon), 0xFF, &code)) {
    *error = "fault must start with a command code and ':': " + text;
    return false;
  }
  *command = static_cast<std::uint8_t>(code);
  *fault = Fault{};
  std::size_t at = colon + 1;
  while (at <= text.size()) {
    const auto comma = text.find(',', at);
    const std::string item = text.substr(at, comma == std::string::npos ? comma : comma - at);
    const auto equals = item.find('=');
    const std::string key = item.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : item.substr(equals + 1);
    if (!apply_key(key, value, fault)) {
      *error = "bad fault item '" + item + "' in " + text;
      return false;
    }
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return true;
}

}  // namespace quorlin::sim

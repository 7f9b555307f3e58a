/*
 * Builds a Fault from option text: parse_fault resets it, apply_key writes the items into it as
 * parse_fault_text cuts them out, and the command code is checked last, so a false return can
 * leave the Fault partly filled.
 */
#include "tools/sim/faults.h"

#include "tools/common/hex.h"
#include "tools/sim/fault_text.h"

namespace quorlin::sim {
using tools::parse_hex;
namespace {

bool apply_key(const std::string& key, const std::string& value, Fault* fault) {
  unsigned long n = 0;
  // The assignment yields true, so a bare crc sets the flag and is accepted, while crc=1 stops at
  // the value test and is refused.
  if (key == "crc") return value.empty() && (fault->bad_crc = true);
  if (key == "silent") return value.empty() && (fault->silent = true);
  if (key == "extra") return parse_hex(value, &fault->extra) && !fault->extra.empty();
  if (key == "prefix") return parse_hex(value, &fault->prefix) && !fault->prefix.empty();
  const bool byte_key = key == "recmd" || key == "status" || key == "address";
  // Holding the byte keys to 0xFF keeps the casts below from dropping bits: status=0x100 is
  // refused, not stored as 0. A numeric key without a value fails here too.
  if (!parse_number(value, byte_key ? 0xFF : 0xFFFFFFFF, &n)) return false;
  // A repeated key overwrites the earlier value, and pieces=0 is stored as 1.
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
  else if (key == "cut")
    fault->cut_ms = static_cast<std::uint32_t>(n);
  else
    return false;
  return true;
}

}  // namespace

bool parse_fault(const std::string& text, std::uint8_t* command, Fault* fault, std::string* error) {
  *fault = Fault{};
  std::string name;
  if (!parse_fault_text(
          text, &name,
          [fault](const std::string& key, const std::string& value) {
            return apply_key(key, value, fault);
          },
          error)) {
    return false;
  }
  unsigned long code = 0;
  if (!parse_number(name, 0xFF, &code)) {
    *error = "fault must start with a command code: " + text;
    return false;
  }
  *command = static_cast<std::uint8_t>(code);
  return true;
}

}  // namespace quorlin::sim

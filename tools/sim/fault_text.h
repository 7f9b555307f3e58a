// The "NAME:key=value,key,..." form of the simulator's fault options.
#ifndef QUORLIN_TOOLS_SIM_FAULT_TEXT_H_
#define QUORLIN_TOOLS_SIM_FAULT_TEXT_H_

#include <functional>
#include <string>

namespace quorlin::sim {

// Splits text at its first ':' into *name and the items behind it, and
// hands each item to take(key, value) (value empty for a bare key). False,
// with *error naming the item, as soon as take refuses one; false with no
// item named when there is no ':'.
bool parse_fault_text(const std::string& text, std::string* name,
                      const std::function<bool(const std::string&, const std::string&)>& take,
                      std::string* error);

// A whole number (decimal, or hex with 0x) no larger than max.
bool parse_number(const std::string& text, unsigned long max, unsigned long* value);

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_FAULT_TEXT_H_

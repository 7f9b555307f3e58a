// Friendlier argument forms of the quorlin tool: baud rates beside their
// codes, and Gen2 memory banks by name.
#ifndef QUORLIN_TOOLS_CLI_ARGUMENTS_H_
#define QUORLIN_TOOLS_CLI_ARGUMENTS_H_

#include <string>

namespace quorlin::cli {

// "57600" gives code 5, "6" code 6: a host baud rate, or a baud-rate code
// 0 to 255 (decimal or 0x hex). False for anything else.
bool parse_baud(const std::string& text, int* code);

// "user", "TID", "2": a Gen2 bank name in any case (reserved, epc, tid,
// user) or a number 0 to 255. False for anything else.
bool parse_bank(const std::string& text, int* bank);

// A whole number from min to max, decimal or 0x hex. False for anything else.
bool parse_number(const std::string& text, long min, long max, long* value);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_ARGUMENTS_H_

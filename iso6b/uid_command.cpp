/*
 * Puts the memory address and UID ahead of a command's own fields and runs the exchange.
 */
#include "iso6b/uid_command.h"

#include "iso6b/command_codes.h"

namespace quorlin::iso6b {

int run_uid_command(const CommandRules& rules, std::uint8_t* reader_address,
                    std::uint8_t memory_address, const std::uint8_t* uid, Fields tail,
                    std::int32_t* tag_error, int port_index, Outputs outputs) {
  // A one-byte tail makes 1 + 8 + 1 = 10 bytes.
  RequestData request{memory_address, Field{uid, iso6b::kUidSize}};
  request.add(tail);
  return run_with_slots(rules, reader_address, request, port_index, outputs, tag_error);
}

}  // namespace quorlin::iso6b

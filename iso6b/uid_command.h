// The ISO 18000-6B commands that name their tag by its UID: a memory
// address, the 8 UID bytes, then the command's own tail, on the one
// exchange.
#ifndef QUORLIN_ISO6B_UID_COMMAND_H_
#define QUORLIN_ISO6B_UID_COMMAND_H_

#include <cstdint>

#include "protocol/exchange.h"

namespace quorlin::iso6b {

// Runs a UID-addressed command: the request is memory_address, the UID and
// tail. The reply sets *tag_error (-1 on success, the tag's code on 0xFC
// when the reply carries one), writes *reader_address as the rules' form
// says and fills the outputs as run_with_slots does. A request too long for
// one frame returns ResultParameterError with nothing sent or written.
int run_uid_command(const CommandRules& rules, std::uint8_t* reader_address,
                    std::uint8_t memory_address, const std::uint8_t* uid, Fields tail,
                    std::int32_t* tag_error, int port_index, Outputs outputs = {});

}  // namespace quorlin::iso6b

#endif  // QUORLIN_ISO6B_UID_COMMAND_H_

// The simulated reader's AT module: 0x4D switches AT mode, 0x4E passes a
// command line to the module and answers with the module's text.
#ifndef QUORLIN_TOOLS_SIM_PASSTHROUGH_COMMANDS_H_
#define QUORLIN_TOOLS_SIM_PASSTHROUGH_COMMANDS_H_

#include <map>
#include <string>

#include "tools/sim/reader_model.h"

namespace quorlin::sim {

// Reader Status for a pass-through request outside AT mode.
inline constexpr std::uint8_t kStatusNotInAtMode = 0x01;

// The module's answer text to one command line (its line end ignored):
// "AT" gives OK; "ATI" the module's name and OK; "AT+NAME=VALUE" stores the
// value and gives OK; "AT+NAME?" gives "+NAME: VALUE" and OK, or ERROR when
// nothing is stored under NAME; anything else ERROR. At most 250 bytes.
std::string at_module_answer(const std::string& line, std::map<std::string, std::string>& stored);

// Teaches the model the AT-mode commands; a reset leaves AT mode.
void install_passthrough(ReaderModel& model);

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_PASSTHROUGH_COMMANDS_H_

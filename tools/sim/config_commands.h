// The simulated reader's configuration commands: it keeps every setting,
// its reader information follows them, and its getters return what was set.
#ifndef QUORLIN_TOOLS_SIM_CONFIG_COMMANDS_H_
#define QUORLIN_TOOLS_SIM_CONFIG_COMMANDS_H_

#include <cstdint>

#include "tools/sim/reader_model.h"

namespace quorlin::sim {

// Teaches the model the configuration commands. It keeps its settings in
// model.settings() and model.config(), and saves them after every change
// when the settings name a state file.
void install_config(ReaderModel& model);

// The rate the reader's serial line runs at now, in baud.
std::uint32_t reader_baud(const ReaderModel& model);

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_CONFIG_COMMANDS_H_

// The simulated reader's ISO 18000-6B commands: inventory of one tag and
// by group select, byte reads and writes, byte locks and the lock query.
#ifndef QUORLIN_TOOLS_SIM_ISO6B_COMMANDS_H_
#define QUORLIN_TOOLS_SIM_ISO6B_COMMANDS_H_

#include "tools/sim/reader_model.h"
#include "tools/sim/tag_field.h"

namespace quorlin::sim {

// Teaches the model the 6B commands, acting on the field's 6B tags (the
// field must outlive the model).
void install_iso6b(ReaderModel& model, TagField& field);

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_ISO6B_COMMANDS_H_

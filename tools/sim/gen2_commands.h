// The simulated reader's Gen2 commands.
#ifndef QUORLIN_TOOLS_SIM_GEN2_COMMANDS_H_
#define QUORLIN_TOOLS_SIM_GEN2_COMMANDS_H_

#include "tools/sim/gen2_request.h"
#include "tools/sim/reader_model.h"
#include "tools/sim/tag_field.h"

namespace quorlin::sim {

// Teaches the model the Gen2 commands, acting on field (which must outlive
// it): inventory and memory access here, and the two installers below.
void install_gen2(ReaderModel& model, TagField& field);

// Lock, kill, block lock, privacy, EAS and the Monza 4QT work parameter.
void install_gen2_tag_state(ReaderModel& model, TagField& field);
// The reader's own inventory buffer.
void install_gen2_buffer(ReaderModel& model, TagField& field);

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_GEN2_COMMANDS_H_

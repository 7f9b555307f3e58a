// The simulated reader's Gen2 commands: inventory and tag memory access.
#ifndef QUORLIN_TOOLS_SIM_GEN2_COMMANDS_H_
#define QUORLIN_TOOLS_SIM_GEN2_COMMANDS_H_

#include "tools/sim/reader_model.h"
#include "tools/sim/tag_field.h"

namespace quorlin::sim {

// Reader Status for a tag access that found no tag.
inline constexpr std::uint8_t kStatusNoTag = 0xFB;
// Reader Status for a request whose data do not parse.
inline constexpr std::uint8_t kStatusBadRequest = 0xFD;

// Teaches the model the Gen2 commands, acting on field (which must outlive it).
void install_gen2(ReaderModel& model, TagField& field);

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_GEN2_COMMANDS_H_

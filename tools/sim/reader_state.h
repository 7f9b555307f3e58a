// The simulated reader's kept settings in a JSON state file, so that a
// reader that was configured keeps its configuration across runs.
#ifndef QUORLIN_TOOLS_SIM_READER_STATE_H_
#define QUORLIN_TOOLS_SIM_READER_STATE_H_

#include <string>

#include "tools/sim/reader_model.h"

namespace quorlin::sim {

// Reads the settings from path into the model and remembers path for
// saving. A file that does not exist yet is not an error; it is written at
// the first change. False with *error set on a file that does not parse.
bool load_state(ReaderModel& model, const std::string& path, std::string* error);

// Writes the settings to the model's state file, if it names one.
void save_state(const ReaderModel& model);

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_READER_STATE_H_

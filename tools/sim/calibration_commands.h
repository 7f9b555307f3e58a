// The simulated reader's calibration and factory-test commands, acting on
// its calibration record; a reset restores the committed values.
#ifndef QUORLIN_TOOLS_SIM_CALIBRATION_COMMANDS_H_
#define QUORLIN_TOOLS_SIM_CALIBRATION_COMMANDS_H_

#include "tools/sim/reader_model.h"

namespace quorlin::sim {

// Teaches the model the calibration commands. The automatic calibrations
// take the model's calibration_ms.
void install_calibration(ReaderModel& model);

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_CALIBRATION_COMMANDS_H_

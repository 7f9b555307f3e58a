// GetDataFromPort2's policy, the receive of the automatic calibrations.
//
// A calibration takes the reader seconds, so on serial and USB links the
// receive waits up to 10 s for the first byte and gives up 12 s after it
// began, whatever the inventory flag says. Serial reads take one byte at a
// time with a 10-ms pause after each pass, so the long wait costs next to no
// CPU. On TCP links the generic limits hold: about 1 s of silence and 2 s in
// all, so a calibration over TCP needs a reader that answers within them.
#ifndef QUORLIN_CALIBRATION_CALIBRATION_RECEIVE_H_
#define QUORLIN_CALIBRATION_CALIBRATION_RECEIVE_H_

#include "link/gather.h"

namespace quorlin::calibration {

// Differs from the generic receive in its serial and USB limits (10 s of
// silence, 12 s in all, the end included), its 1-byte serial reads with a
// 10-ms pause, and its 30000-byte TCP receives.
inline constexpr ReceivePolicy kCalibrationReceive{
    .limits = {.silence_ms = 10000, .units = 0, .margin_ms = 12000, .inclusive = true},
    .tcp_limits = TimeLimits{},
    .serial_read_size = 1,
    .tcp_read_size = 30000,
    .serial_pause_ms = 10,
};

}  // namespace quorlin::calibration

#endif  // QUORLIN_CALIBRATION_CALIBRATION_RECEIVE_H_

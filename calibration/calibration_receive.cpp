// GetDataFromPort2: the long single-frame receive of the calibrations.
#include "calibration/calibration_receive.h"

#include "api/quorlin.h"

int GetDataFromPort2(unsigned char* buffer, int* length, int PortIndex) {
  return quorlin::gather_reply(quorlin::calibration::kCalibrationReceive, buffer, length,
                               PortIndex);
}

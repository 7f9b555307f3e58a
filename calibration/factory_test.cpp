// The automatic calibrations, self-test mode, the test frequency and the
// flash commit.
#include "api/quorlin.h"
#include "calibration/calibration_rules.h"

namespace cal = quorlin::calibration;
using quorlin::Field;
using quorlin::run_command;

int AutoTable(unsigned char* ReaderAddress, int PortIndex) {
  return run_command(cal::kAutoTable, ReaderAddress, {}, PortIndex);
}

int AutoOffset(unsigned char* ReaderAddress, int PortIndex) {
  return run_command(cal::kAutoOffset, ReaderAddress, {}, PortIndex);
}

int InSelfTestMode(unsigned char* ReaderAddress, int on, int PortIndex) {
  if (on != 0) return run_command(cal::kEnterSelfTest, ReaderAddress, {}, PortIndex);
  return run_command(cal::kLeaveSelfTest, ReaderAddress, {cal::kLeaveSelfTestByte}, PortIndex);
}

int EnableTestFreq(unsigned char* ReaderAddress, unsigned char* frequency, unsigned char value,
                   int PortIndex) {
  return run_command(cal::kEnableTestFreq, ReaderAddress,
                     {Field{frequency, cal::kTestFreqSize}, value}, PortIndex);
}

int SetFlashRom(unsigned char* ReaderAddress, int PortIndex) {
  return run_command(cal::kSetFlashRom, ReaderAddress, {}, PortIndex);
}

// The automatic calibrations, self-test mode, the test frequency and the
// flash commit.
#include "api/quorlin.h"
#include "calibration/calibration_rules.h"

namespace cal = quorlin::calibration;
using quorlin::Field;
using quorlin::run_with_slots;

// Can block for up to about 12 s on a serial or USB link, since its rule selects the long
// calibration receive.
int AutoTable(unsigned char* ReaderAddress, int PortIndex) {
  return run_with_slots(cal::kAutoTable, ReaderAddress, {}, PortIndex);
}

int AutoOffset(unsigned char* ReaderAddress, int PortIndex) {
  return run_with_slots(cal::kAutoOffset, ReaderAddress, {}, PortIndex);
}

int InSelfTestMode(unsigned char* ReaderAddress, int on, int PortIndex) {
  if (on != 0) return run_with_slots(cal::kEnterSelfTest, ReaderAddress, {}, PortIndex);
  // The rule marks this request as prebuilt, so 0xA5 goes out as the whole message rather than as
  // data inside a frame.
  return run_with_slots(cal::kLeaveSelfTest, ReaderAddress, {cal::kLeaveSelfTestByte}, PortIndex);
}

int EnableTestFreq(unsigned char* ReaderAddress, unsigned char* frequency, unsigned char value,
                   int PortIndex) {
  // Five data bytes: four copied from frequency, then value.
  return run_with_slots(cal::kEnableTestFreq, ReaderAddress,
                        {Field{frequency, cal::kTestFreqSize}, value}, PortIndex);
}

// ReaderAddress is only read here; even a successful reply leaves it unchanged.
int SetFlashRom(unsigned char* ReaderAddress, int PortIndex) {
  return run_with_slots(cal::kSetFlashRom, ReaderAddress, {}, PortIndex);
}

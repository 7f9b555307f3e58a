// The DAC value, the power parameters and power list, and the start-up
// information.
#include "api/quorlin.h"
#include "calibration/calibration_rules.h"

namespace cal = quorlin::calibration;
using quorlin::byte_to;
using quorlin::bytes_to;
using quorlin::Field;
using quorlin::run_with_slots;

// The request data is the single byte dac. ReaderAddress is overwritten with the reply's address
// even when the Status reports a failure, so a caller that needs the old value must keep a copy.
int SetDAC(unsigned char* ReaderAddress, unsigned char dac, int PortIndex) {
  return run_with_slots(cal::kSetDac, ReaderAddress, {dac}, PortIndex);
}

int GetDAC(unsigned char* ReaderAddress, unsigned char* dac, int PortIndex) {
  // The request carries no data; byte 0 of the reply data goes to dac.
  return run_with_slots(cal::kGetDac, ReaderAddress, {}, PortIndex, {byte_to(dac, 0)});
}

int CheckPowerParameter(unsigned char* ReaderAddress, unsigned char* result, int PortIndex) {
  return run_with_slots(cal::kCheckPowerParameter, ReaderAddress, {}, PortIndex,
                        {byte_to(result, 0)});
}

// Exactly 31 bytes are sent from powerList, with no length argument to say otherwise, so the
// caller's array must hold at least that many. The answer is one byte, stored in result.
int SolidifyDACandPowerlist(unsigned char* ReaderAddress, unsigned char* powerList,
                            unsigned char* result, int PortIndex) {
  return run_with_slots(cal::kSolidifyDacAndPowerList, ReaderAddress,
                        {Field{powerList, cal::kPowerListSize}}, PortIndex, {byte_to(result, 0)});
}

int GetStartInformation(unsigned char* ReaderAddress, unsigned char* info0, unsigned char* info1,
                        unsigned char* info2, unsigned char* info3, unsigned char* info4,
                        unsigned char* info5, unsigned char* info6, unsigned char* info7,
                        unsigned char* info8, int PortIndex) {
  // Each output takes one byte, at the offset that its name carries: info0 gets reply data byte 0
  // and info8 gets byte 8, nine in all.
  return run_with_slots(cal::kGetStartInformation, ReaderAddress, {}, PortIndex,
                        {byte_to(info0, 0), byte_to(info1, 1), byte_to(info2, 2), byte_to(info3, 3),
                         byte_to(info4, 4), byte_to(info5, 5), byte_to(info6, 6), byte_to(info7, 7),
                         byte_to(info8, 8)});
}

int GetCheckPWR(unsigned char* ReaderAddress, unsigned char* first, unsigned char* second,
                int PortIndex) {
  // Both values are two bytes wide and lie back to back: first receives reply data bytes 0 and 1,
  // second receives bytes 2 and 3. Each pointer needs room for two bytes.
  return run_with_slots(cal::kGetCheckPwr, ReaderAddress, {}, PortIndex,
                        {bytes_to(first, 0, cal::kCheckPwrSize),
                         bytes_to(second, cal::kCheckPwrSize, cal::kCheckPwrSize)});
}

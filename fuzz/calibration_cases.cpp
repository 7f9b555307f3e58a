// Calibration and factory-test commands under any reply, and the long
// receive of the automatic calibrations.
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"

namespace {

// Shared by every run of the case that passes it, as it has static storage; the vectors and
// addresses in the cases are made anew each time.
unsigned char power_list[31] = {};

}  // namespace

// The result is cast to void here and in the cases below: under an arbitrary reply any return
// value will do, and what counts is that the call stays within the memory it is given.
QUORLIN_FUZZ_CASE(0x60, cal_get_dac, GetDAC) {
  unsigned char address = 0;
  // A heap block of exactly one byte, so that AddressSanitizer reports a write to dac[1]. A reply
  // can carry up to 250 data bytes (255 - 5), far more than fits here; a roomier buffer would hide
  // an overrun.
  std::vector<unsigned char> dac(1);
  (void)GetDAC(&address, dac.data(), port);
}

QUORLIN_FUZZ_CASE(0x61, cal_check_power_parameter, CheckPowerParameter) {
  unsigned char address = 0;
  std::vector<unsigned char> result(1);
  (void)CheckPowerParameter(&address, result.data(), port);
}

QUORLIN_FUZZ_CASE(0x62, cal_solidify, SolidifyDACandPowerlist) {
  unsigned char address = 0;
  std::vector<unsigned char> result(1);
  (void)SolidifyDACandPowerlist(&address, power_list, result.data(), port);
}

QUORLIN_FUZZ_CASE(0x63, cal_start_information, GetStartInformation) {
  unsigned char address = 0;
  // Nine separate one-byte blocks, one for each output. In a single nine-byte array, a write past
  // one output would land in the next and go unnoticed.
  std::vector<std::vector<unsigned char>> info(9, std::vector<unsigned char>(1));
  (void)GetStartInformation(&address, info[0].data(), info[1].data(), info[2].data(),
                            info[3].data(), info[4].data(), info[5].data(), info[6].data(),
                            info[7].data(), info[8].data(), port);
}

QUORLIN_FUZZ_CASE(0x64, cal_delete_rf_output, DeleteRfOutput) {
  unsigned char address = 0;
  std::vector<unsigned char> result(1);
  (void)DeleteRfOutput(&address, result.data(), port);
}

QUORLIN_FUZZ_CASE(0x65, cal_ad_value, GetADValue) {
  unsigned char address = 0;
  std::vector<unsigned char> value(2);
  (void)GetADValue(&address, 1, value.data(), port);
}

QUORLIN_FUZZ_CASE(0x66, cal_adjust_para, GetAdjustPara) {
  unsigned char address = 0;
  std::vector<unsigned char> parameters(148);
  (void)GetAdjustPara(&address, parameters.data(), port);
}

QUORLIN_FUZZ_CASE(0x67, cal_check_pwr, GetCheckPWR) {
  unsigned char address = 0;
  std::vector<unsigned char> first(2);
  std::vector<unsigned char> second(2);
  (void)GetCheckPWR(&address, first.data(), second.data(), port);
}

QUORLIN_FUZZ_CASE(0x68, cal_qs, GetQS) {
  unsigned char address = 0;
  std::vector<unsigned char> first(1);
  std::vector<unsigned char> second(1);
  (void)GetQS(&address, first.data(), second.data(), port);
}

QUORLIN_FUZZ_CASE(0x69, cal_self_test_on, InSelfTestMode) {
  unsigned char address = 0;
  (void)InSelfTestMode(&address, 1, port);
}

// The same call as 0x69 with 0 in place of 1, under a number of its own.
QUORLIN_FUZZ_CASE(0x6A, cal_self_test_off, InSelfTestMode) {
  unsigned char address = 0;
  (void)InSelfTestMode(&address, 0, port);
}

QUORLIN_FUZZ_CASE(0x6B, cal_set_dac, SetDAC) {
  unsigned char address = 0;
  (void)SetDAC(&address, 0x80, port);
}

QUORLIN_FUZZ_CASE(0x6C, cal_auto_table, AutoTable) {
  unsigned char address = 0;
  (void)AutoTable(&address, port);
}

QUORLIN_FUZZ_RECEIVE_CASE(0x6D, receive_long, GetDataFromPort2) {
  // The call is told no capacity, since length goes in as 0, so 6000 bytes is the bound it has to
  // keep by itself.
  std::vector<unsigned char> buffer(6000);
  int length = 0;
  (void)GetDataFromPort2(buffer.data(), &length, port);
}

namespace {

constexpr quorlin::fuzz::ByteSetter kCalibrationSetters[] = {
    {0x6E, "RfOutput", RfOutput, 0x01},
};
// Initialising this constant is what registers the table; its value is not read, hence
// maybe_unused. Without it the 0x6E row would not be registered.
[[maybe_unused]] const bool calibration_setters_registered =
    quorlin::fuzz::register_byte_setters(kCalibrationSetters);

}  // namespace

QUORLIN_FUZZ_CASE(0x6F, cal_set_a_value, SetAValue) {
  unsigned char address = 0;
  // Different fill bytes keep the two inputs distinguishable in the request.
  std::vector<unsigned char> first(4, 0x11);
  std::vector<unsigned char> second(4, 0x22);
  (void)SetAValue(&address, 2, first.data(), second.data(), port);
}

QUORLIN_FUZZ_CASE(0x70, cal_auto_offset, AutoOffset) {
  unsigned char address = 0;
  (void)AutoOffset(&address, port);
}

QUORLIN_FUZZ_CASE(0x71, cal_set_qs, SetQS) {
  unsigned char address = 0;
  (void)SetQS(&address, 0x10, 0x20, port);
}

QUORLIN_FUZZ_CASE(0x72, cal_set_dc_offset, SetDCOffset) {
  unsigned char address = 0;
  // Parentheses give a count and a fill: two bytes of 0x7F. Braces would give the bytes 0x02 and
  // 0x7F.
  std::vector<unsigned char> offset(2, 0x7F);
  (void)SetDCOffset(&address, offset.data(), port);
}

QUORLIN_FUZZ_CASE(0x73, cal_enable_test_freq, EnableTestFreq) {
  unsigned char address = 0;
  std::vector<unsigned char> frequency{0x00, 0x0D, 0xBB, 0xA0};
  (void)EnableTestFreq(&address, frequency.data(), 0x01, port);
}

QUORLIN_FUZZ_CASE(0x74, cal_set_flash_rom, SetFlashRom) {
  unsigned char address = 0;
  (void)SetFlashRom(&address, port);
}

// The calibration and factory-test commands as one table of rules. Every
// command writes the reply's address back on success (form S) except
// SetDAC and InSelfTestMode, which write it whatever the Status (form A),
// and SetFlashRom, which never does (form N). The automatic calibrations
// receive with GetDataFromPort2.
#ifndef QUORLIN_CALIBRATION_CALIBRATION_RULES_H_
#define QUORLIN_CALIBRATION_CALIBRATION_RULES_H_

#include "calibration/calibration_receive.h"
#include "calibration/command_codes.h"
#include "protocol/exchange.h"

namespace quorlin::calibration {

constexpr CommandRules on_success(std::uint8_t code) {
  return {.code = code, .write_back = WriteBack::kOnSuccess};
}

inline constexpr CommandRules kSetDac{.code = kCmdSetDac, .write_back = WriteBack::kAlways};
inline constexpr CommandRules kGetDac = on_success(kCmdGetDac);
inline constexpr CommandRules kCheckPowerParameter = on_success(kCmdCheckPowerParameter);
inline constexpr CommandRules kSolidifyDacAndPowerList = on_success(kCmdSolidifyDacAndPowerList);
inline constexpr CommandRules kGetStartInformation = on_success(kCmdGetStartInformation);
inline constexpr CommandRules kRfOutput = on_success(kCmdRfOutput);
inline constexpr CommandRules kDeleteRfOutput = on_success(kCmdDeleteRfOutput);
inline constexpr CommandRules kGetAdValue = on_success(kCmdGetAdValue);
inline constexpr CommandRules kSetAValue = on_success(kCmdSetAValue);
inline constexpr CommandRules kAutoTable{
    .code = kCmdAutoTable, .write_back = WriteBack::kOnSuccess, .receive = &kCalibrationReceive};
inline constexpr CommandRules kAutoOffset{
    .code = kCmdAutoOffset, .write_back = WriteBack::kOnSuccess, .receive = &kCalibrationReceive};
inline constexpr CommandRules kGetAdjustPara = on_success(kCmdGetAdjustPara);
inline constexpr CommandRules kGetCheckPwr = on_success(kCmdGetCheckPwr);
inline constexpr CommandRules kSetDcOffset = on_success(kCmdSetDcOffset);
inline constexpr CommandRules kSetQs = on_success(kCmdSetQs);
inline constexpr CommandRules kGetQs = on_success(kCmdGetQs);
inline constexpr CommandRules kEnableTestFreq = on_success(kCmdEnableTestFreq);
inline constexpr CommandRules kSetFlashRom{.code = kCmdSetFlashRom,
                                           .write_back = WriteBack::kNever};

// Entering self-test mode is an ordinary frame; leaving it, the lone byte.
// Either reply may echo the self-test command or the lone byte.
inline constexpr CommandRules kEnterSelfTest{
    .code = kCmdSelfTestMode, .write_back = WriteBack::kAlways, .also_echoed = kLeaveSelfTestByte};
inline constexpr CommandRules kLeaveSelfTest{.code = kCmdSelfTestMode,
                                             .write_back = WriteBack::kAlways,
                                             .request_form = RequestForm::kPrebuilt,
                                             .also_echoed = kLeaveSelfTestByte};

}  // namespace quorlin::calibration

#endif  // QUORLIN_CALIBRATION_CALIBRATION_RULES_H_

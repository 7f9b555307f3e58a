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

inline constexpr CommandRules kSetDac = form_a(kCmdSetDac);
inline constexpr CommandRules kGetDac = form_s(kCmdGetDac);
inline constexpr CommandRules kCheckPowerParameter = form_s(kCmdCheckPowerParameter);
inline constexpr CommandRules kSolidifyDacAndPowerList = form_s(kCmdSolidifyDacAndPowerList);
inline constexpr CommandRules kGetStartInformation = form_s(kCmdGetStartInformation);
inline constexpr CommandRules kRfOutput = form_s(kCmdRfOutput);
inline constexpr CommandRules kDeleteRfOutput = form_s(kCmdDeleteRfOutput);
inline constexpr CommandRules kGetAdValue = form_s(kCmdGetAdValue);
inline constexpr CommandRules kSetAValue = form_s(kCmdSetAValue);
inline constexpr CommandRules kAutoTable{
    .code = kCmdAutoTable, .write_back = WriteBack::kOnSuccess, .receive = &kCalibrationReceive};
inline constexpr CommandRules kAutoOffset{
    .code = kCmdAutoOffset, .write_back = WriteBack::kOnSuccess, .receive = &kCalibrationReceive};
inline constexpr CommandRules kGetAdjustPara = form_s(kCmdGetAdjustPara);
inline constexpr CommandRules kGetCheckPwr = form_s(kCmdGetCheckPwr);
inline constexpr CommandRules kSetDcOffset = form_s(kCmdSetDcOffset);
inline constexpr CommandRules kSetQs = form_s(kCmdSetQs);
inline constexpr CommandRules kGetQs = form_s(kCmdGetQs);
inline constexpr CommandRules kEnableTestFreq = form_s(kCmdEnableTestFreq);
inline constexpr CommandRules kSetFlashRom = form_n(kCmdSetFlashRom);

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

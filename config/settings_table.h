// The reader settings as rows on the one exchange: each row is a command
// code and a reply-handling kind; each export adds its request fields in
// argument order and its output slots.
#ifndef QUORLIN_CONFIG_SETTINGS_TABLE_H_
#define QUORLIN_CONFIG_SETTINGS_TABLE_H_

#include <cstddef>
#include <cstdint>

#include "config/command_codes.h"
#include "protocol/exchange.h"

namespace quorlin::config {

// Reply-handling kinds. Every kind fills its outputs on Status 0 only; they
// differ in when the reply's address is written to *ReaderAddress:
//   A, AS  whatever the Status (A has no outputs, AS has)
//   S      on Status 0 only
//   N, NS  never (N has no outputs, NS has)
enum class Kind { kA, kS, kN, kNS, kAS };

constexpr WriteBack write_back_of(Kind kind) {
  switch (kind) {
    case Kind::kA:
    case Kind::kAS:
      return WriteBack::kAlways;
    case Kind::kS:
      return WriteBack::kOnSuccess;
    case Kind::kN:
    case Kind::kNS:
      break;
  }
  return WriteBack::kNever;
}

// A setting clears InventoryWaitFlag before its exchange and after its
// receive unless its row says otherwise.
constexpr CommandRules setting(std::uint8_t code, Kind kind,
                               WaitFlagRule wait_flag = WaitFlagRule::kZeroBeforeAndAfter) {
  CommandRules rules = rules_for(code, write_back_of(kind));
  rules.wait_flag = wait_flag;
  return rules;
}

// The data sizes (serial number, module version, clock) and the work-time
// layout are in command_codes.h; every other output is one byte.

// Basic settings.
inline constexpr CommandRules kSetRegion = setting(kCmdSetRegion, Kind::kA);
inline constexpr CommandRules kSetAddress = setting(kCmdSetAddress, Kind::kA);
inline constexpr CommandRules kSetScanTime = setting(kCmdSetScanTime, Kind::kA);
inline constexpr CommandRules kSetRfPower = setting(kCmdSetRfPower, Kind::kS);
inline constexpr CommandRules kBuzzerAndLed = setting(kCmdBuzzerAndLed, Kind::kN);
// The one setting that leaves the flag alone before its exchange.
inline constexpr CommandRules kSetAntennaMultiplexing =
    setting(kCmdSetAntennaMultiplexing, Kind::kN, WaitFlagRule::kZeroAfter);
inline constexpr CommandRules kSetTagCustomFunction = setting(kCmdSetTagCustomFunction, Kind::kS);
inline constexpr CommandRules kSetSerialNumber = setting(kCmdSetSerialNumber, Kind::kS);
inline constexpr CommandRules kGetSerialNumber = setting(kCmdGetSerialNumber, Kind::kS);
inline constexpr CommandRules kSetWorkTime = setting(kCmdSetWorkTime, Kind::kS);
inline constexpr CommandRules kGetWorkTime = setting(kCmdGetWorkTime, Kind::kS);
inline constexpr CommandRules kSetCheckAnt = setting(kCmdSetCheckAnt, Kind::kS);
inline constexpr CommandRules kSetCommType = setting(kCmdSetCommType, Kind::kS);
inline constexpr CommandRules kGetModuleVersion = setting(kCmdGetModuleVersion, Kind::kNS);
inline constexpr CommandRules kSetCustomFunction = setting(kCmdSetCustomFunction, Kind::kA);
inline constexpr CommandRules kGetCustomFunction = setting(kCmdGetCustomFunction, Kind::kAS);

// Work mode and autonomous operation: the flag is cleared after the receive
// only, except for the work mode, the system parameters and the TID
// parameter.
constexpr CommandRules autonomous(std::uint8_t code, Kind kind) {
  return setting(code, kind, WaitFlagRule::kZeroAfter);
}
inline constexpr CommandRules kSetWorkMode = setting(kCmdSetWorkMode, Kind::kN);
inline constexpr CommandRules kGetSystemParameter = setting(kCmdGetSystemParameter, Kind::kNS);
inline constexpr CommandRules kSetTidParameter = setting(kCmdSetTidParameter, Kind::kS);
inline constexpr CommandRules kSetEasSensitivity = autonomous(kCmdSetEasSensitivity, Kind::kN);
inline constexpr CommandRules kSetMask = autonomous(kCmdSetMask, Kind::kN);
inline constexpr CommandRules kSetAutoResponse = autonomous(kCmdSetAutoResponse, Kind::kN);
inline constexpr CommandRules kSetInventoryInterval =
    autonomous(kCmdSetInventoryInterval, Kind::kN);
inline constexpr CommandRules kSelectTagType = autonomous(kCmdSelectTagType, Kind::kN);
inline constexpr CommandRules kSetBeep = autonomous(kCmdSetBeep, Kind::kN);
inline constexpr CommandRules kSetClock = autonomous(kCmdSetClock, Kind::kN);
inline constexpr CommandRules kGetClock = autonomous(kCmdGetClock, Kind::kNS);
inline constexpr CommandRules kSetRelay = autonomous(kCmdSetRelay, Kind::kN);
inline constexpr CommandRules kSetGpio = autonomous(kCmdSetGpio, Kind::kN);
inline constexpr CommandRules kGetGpio = autonomous(kCmdGetGpio, Kind::kNS);
inline constexpr CommandRules kSetPulseOutput = autonomous(kCmdSetPulseOutput, Kind::kN);
inline constexpr CommandRules kSetTriggerTime = autonomous(kCmdSetTriggerTime, Kind::kN);
inline constexpr CommandRules kSetRevDelay = autonomous(kCmdSetRevDelay, Kind::kN);
inline constexpr CommandRules kGetRevDelay = autonomous(kCmdGetRevDelay, Kind::kNS);

// The tag-record buffer: emptied as kind N.
inline constexpr CommandRules kClearTagBuffer = autonomous(kCmdClearTagBuffer, Kind::kN);

}  // namespace quorlin::config

#endif  // QUORLIN_CONFIG_SETTINGS_TABLE_H_

// Command codes of the reader's configuration requests.
#ifndef QUORLIN_CONFIG_COMMAND_CODES_H_
#define QUORLIN_CONFIG_COMMAND_CODES_H_

#include <cstddef>
#include <cstdint>

namespace quorlin::config {

// Basic settings.
inline constexpr std::uint8_t kCmdSetRegion = 0x22;
inline constexpr std::uint8_t kCmdSetAddress = 0x24;
inline constexpr std::uint8_t kCmdSetScanTime = 0x25;
inline constexpr std::uint8_t kCmdSetBaudRate = 0x28;
inline constexpr std::uint8_t kCmdSetRfPower = 0x2F;
inline constexpr std::uint8_t kCmdBuzzerAndLed = 0x33;
inline constexpr std::uint8_t kCmdSetTagCustomFunction = 0x3A;
inline constexpr std::uint8_t kCmdSetAntennaMultiplexing = 0x3F;
inline constexpr std::uint8_t kCmdSetSerialNumber = 0x4B;
inline constexpr std::uint8_t kCmdGetSerialNumber = 0x4C;
// The calibration commands use 0x60 and 0x61 too, with other request data.
inline constexpr std::uint8_t kCmdSetWorkTime = 0x60;
inline constexpr std::uint8_t kCmdGetWorkTime = 0x61;
inline constexpr std::uint8_t kCmdSetCheckAnt = 0x66;
inline constexpr std::uint8_t kCmdSetCommType = 0x6A;
inline constexpr std::uint8_t kCmdGetModuleVersion = 0x83;
inline constexpr std::uint8_t kCmdSetCustomFunction = 0xA0;
inline constexpr std::uint8_t kCmdGetCustomFunction = 0xA1;

// Work mode and autonomous operation.
inline constexpr std::uint8_t kCmdSetRevDelay = 0x27;
inline constexpr std::uint8_t kCmdGetRevDelay = 0x31;
inline constexpr std::uint8_t kCmdSetWorkMode = 0x35;
inline constexpr std::uint8_t kCmdGetSystemParameter = 0x36;
inline constexpr std::uint8_t kCmdSetEasSensitivity = 0x37;
inline constexpr std::uint8_t kCmdSetMask = 0x3B;
inline constexpr std::uint8_t kCmdSetAutoResponse = 0x3C;
inline constexpr std::uint8_t kCmdSetInventoryInterval = 0x3D;
inline constexpr std::uint8_t kCmdSelectTagType = 0x3E;
inline constexpr std::uint8_t kCmdSetBeep = 0x40;
inline constexpr std::uint8_t kCmdSetClock = 0x41;
inline constexpr std::uint8_t kCmdGetClock = 0x42;
inline constexpr std::uint8_t kCmdSetRelay = 0x45;
inline constexpr std::uint8_t kCmdSetGpio = 0x46;
inline constexpr std::uint8_t kCmdGetGpio = 0x47;
inline constexpr std::uint8_t kCmdSetPulseOutput = 0x48;
inline constexpr std::uint8_t kCmdSetTriggerTime = 0x49;
inline constexpr std::uint8_t kCmdSetTidParameter = 0x4A;

// The reader's tag-record buffer.
inline constexpr std::uint8_t kCmdGetTagBuffer = 0x43;
inline constexpr std::uint8_t kCmdClearTagBuffer = 0x44;

// Data sizes: the serial number (behind its guard bytes), the module
// version and the reader's clock.
inline constexpr std::size_t kSerialNumberSize = 4;
inline constexpr std::size_t kModuleVersionSize = 2;
inline constexpr std::size_t kClockSize = 6;
// SetWorkTime's first request byte, and the reply byte GetWorkTime skips.
inline constexpr std::uint8_t kWorkTimeLead = 0x00;
inline constexpr std::size_t kWorkTimeFirstByte = 1;

}  // namespace quorlin::config

#endif  // QUORLIN_CONFIG_COMMAND_CODES_H_

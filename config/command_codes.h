// Command codes of the reader's configuration requests.
#ifndef QUORLIN_CONFIG_COMMAND_CODES_H_
#define QUORLIN_CONFIG_COMMAND_CODES_H_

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

}  // namespace quorlin::config

#endif  // QUORLIN_CONFIG_COMMAND_CODES_H_

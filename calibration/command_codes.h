// Command codes and fixed sizes of the calibration and factory-test
// requests and replies.
#ifndef QUORLIN_CALIBRATION_COMMAND_CODES_H_
#define QUORLIN_CALIBRATION_COMMAND_CODES_H_

#include <cstddef>
#include <cstdint>

namespace quorlin::calibration {

inline constexpr std::uint8_t kCmdSelfTestMode = 0x26;
inline constexpr std::uint8_t kCmdSetDac = 0x29;
inline constexpr std::uint8_t kCmdGetDac = 0x2A;
inline constexpr std::uint8_t kCmdCheckPowerParameter = 0x2B;
inline constexpr std::uint8_t kCmdSolidifyDacAndPowerList = 0x2C;
inline constexpr std::uint8_t kCmdGetStartInformation = 0x2D;
inline constexpr std::uint8_t kCmdRfOutput = 0x30;
inline constexpr std::uint8_t kCmdDeleteRfOutput = 0x32;
// 0x60 and 0x61 also name two settings commands, with other request data.
inline constexpr std::uint8_t kCmdEnableTestFreq = 0x60;
inline constexpr std::uint8_t kCmdGetAdValue = 0x61;
inline constexpr std::uint8_t kCmdSetAValue = 0x62;
inline constexpr std::uint8_t kCmdAutoTable = 0x63;
inline constexpr std::uint8_t kCmdAutoOffset = 0x64;
inline constexpr std::uint8_t kCmdGetAdjustPara = 0x65;
inline constexpr std::uint8_t kCmdGetCheckPwr = 0x67;
inline constexpr std::uint8_t kCmdSetDcOffset = 0x6C;
inline constexpr std::uint8_t kCmdSetQs = 0x81;
inline constexpr std::uint8_t kCmdGetQs = 0x82;
inline constexpr std::uint8_t kCmdSetFlashRom = 0x84;

// Leaving self-test mode is this one byte on its own, with no Len, Adr or
// CRC. The reply may echo it, or the self-test command.
inline constexpr std::uint8_t kLeaveSelfTestByte = 0xA5;

// Fixed sizes of the multi-byte values, in bytes.
inline constexpr std::size_t kPowerListSize = 31;
inline constexpr std::size_t kAdjustParaSize = 148;
inline constexpr std::size_t kStartInformationCount = 9;
inline constexpr std::size_t kAdValueSize = 2;
inline constexpr std::size_t kAValueSize = 4;
inline constexpr std::size_t kCheckPwrSize = 2;
inline constexpr std::size_t kDcOffsetSize = 2;
inline constexpr std::size_t kTestFreqSize = 4;

}  // namespace quorlin::calibration

#endif  // QUORLIN_CALIBRATION_COMMAND_CODES_H_

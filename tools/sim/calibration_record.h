// The simulated reader's calibration record: the values the calibration
// commands set and read, a committed copy that a reset restores, and the
// simulator's own layout of the 148-byte adjustment block.
#ifndef QUORLIN_TOOLS_SIM_CALIBRATION_RECORD_H_
#define QUORLIN_TOOLS_SIM_CALIBRATION_RECORD_H_

#include <array>
#include <cstddef>
#include <cstdint>

#include "calibration/command_codes.h"
#include "tools/sim/tag_field.h"

namespace quorlin::sim {

// SetAValue takes indexes 0 to 13; each holds the two 4-byte values.
inline constexpr std::size_t kAValueCount = 14;
inline constexpr std::size_t kAValuePairSize = 2 * calibration::kAValueSize;
// GetADValue answers for channels 0 to 7.
inline constexpr std::size_t kAdChannelCount = 8;

// What the reader keeps in flash.
struct CalibrationValues {
  std::uint8_t dac = 0x80;
  std::array<std::uint8_t, 2> qs = {0x10, 0x20};
  std::array<std::uint8_t, calibration::kDcOffsetSize> dc_offset = {0x00, 0x00};
  std::array<std::uint8_t, calibration::kPowerListSize> power_list = default_power_list();
  std::array<std::array<std::uint8_t, kAValuePairSize>, kAValueCount> a_values{};

  static constexpr std::array<std::uint8_t, calibration::kPowerListSize> default_power_list() {
    std::array<std::uint8_t, calibration::kPowerListSize> list{};
    for (std::size_t i = 0; i < list.size(); ++i) list[i] = static_cast<std::uint8_t>(0x40 + i);
    return list;
  }
};

struct CalibrationRecord {
  CalibrationValues working;
  CalibrationValues committed;
  std::uint8_t rf_output = 0;  // the byte of the last RfOutput; 0 when off
  bool self_test = false;
  std::array<std::uint8_t, calibration::kTestFreqSize> test_frequency{};
  std::uint8_t test_frequency_value = 0;

  // The 148-byte adjustment block: DAC; DC offset (2); QS pair (2); power
  // list (31); A values of indexes 0 to 13 (8 bytes each); all working.
  Bytes adjustment_block() const;
  // Nine bytes: the committed DAC, QS pair and DC offset (what the reader
  // starts with), the RF output byte, self-test mode (1 or 0), and the
  // firmware version 1.0.
  Bytes start_information() const;
  // 1 when the working power list rises (no entry below the one before).
  std::uint8_t power_parameter_check() const;
  // Forward (100 + 4 x DAC) and reflected (5 + DAC / 8) power readings,
  // two bytes each, low byte first.
  Bytes check_power() const;
  // 0x200 + 0x10 x channel + DAC, low byte first.
  Bytes ad_value(std::uint8_t channel) const;
  // What the automatic calibrations leave: a power list of DAC / 4 + 6 x i
  // (at most 255), and a DC offset of 2 x DAC (low byte first).
  void auto_table();
  void auto_offset();
  // Back to the committed values, RF off, out of self-test mode.
  void reset();
};

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_CALIBRATION_RECORD_H_

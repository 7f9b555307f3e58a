/*
 * Computes the simulated reader's calibration answers from its stored values, so the same settings
 * give the same readings. Most results follow from the working DAC by fixed linear formulas, and
 * the automatic calibrations write theirs back into working, where they stay provisional until a
 * command commits them. Values of two bytes go out low byte first.
 */
#include "tools/sim/calibration_record.h"

#include <algorithm>

namespace quorlin::sim {
namespace {

constexpr std::uint8_t kFirmwareMajor = 1;
constexpr std::uint8_t kFirmwareMinor = 0;
constexpr unsigned kForwardBase = 100;
constexpr unsigned kForwardPerDac = 4;
constexpr unsigned kReflectedBase = 5;
constexpr unsigned kReflectedDacDivisor = 8;
constexpr unsigned kAdBase = 0x200;
constexpr unsigned kAdPerChannel = 0x10;
constexpr unsigned kTableDacDivisor = 4;
constexpr unsigned kTableStep = 6;
constexpr unsigned kOffsetPerDac = 2;

void append_low_first(Bytes& out, unsigned value) {
  out.push_back(static_cast<std::uint8_t>(value & 0xFF));
  out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

template <std::size_t N>
void append(Bytes& out, const std::array<std::uint8_t, N>& values) {
  out.insert(out.end(), values.begin(), values.end());
}

}  // namespace

Bytes CalibrationRecord::adjustment_block() const {
  Bytes block{working.dac};
  // The order of these appends is the layout of the answer. start_information() has its own order,
  // with Qs ahead of the DC offset.
  append(block, working.dc_offset);
  append(block, working.qs);
  append(block, working.power_list);
  for (const auto& pair : working.a_values) append(block, pair);
  return block;
}

Bytes CalibrationRecord::start_information() const {
  Bytes info{committed.dac};
  append(info, committed.qs);
  append(info, committed.dc_offset);
  info.push_back(rf_output);
  info.push_back(self_test ? 1 : 0);
  info.push_back(kFirmwareMajor);
  info.push_back(kFirmwareMinor);
  return info;
}

std::uint8_t CalibrationRecord::power_parameter_check() const {
  // Equal neighbours pass; the answer is 0 only when some entry is lower than the one before it.
  return std::is_sorted(working.power_list.begin(), working.power_list.end()) ? 1 : 0;
}

Bytes CalibrationRecord::check_power() const {
  Bytes out;
  // A DAC of 200 gives 100 + 4 * 200 = 900, or 0x0384, sent as 84 03.
  append_low_first(out, kForwardBase + kForwardPerDac * working.dac);
  append_low_first(out, kReflectedBase + working.dac / kReflectedDacDivisor);
  return out;
}

Bytes CalibrationRecord::ad_value(std::uint8_t channel) const {
  Bytes out;
  // Channel 2 with a DAC of 10 gives 0x200 + 0x20 + 0x0A = 0x22A, sent as 2A 02.
  append_low_first(out, kAdBase + kAdPerChannel * channel + working.dac);
  return out;
}

void CalibrationRecord::auto_table() {
  for (std::size_t i = 0; i < working.power_list.size(); ++i) {
    const std::size_t entry = working.dac / kTableDacDivisor + kTableStep * i;
    // A DAC of 100 gives 25, 31, 37 and so on. The cap at 255 keeps a high entry from wrapping to
    // a small one, so the list still passes power_parameter_check().
    working.power_list[i] = static_cast<std::uint8_t>(std::min<std::size_t>(entry, 0xFF));
  }
}

void CalibrationRecord::auto_offset() {
  Bytes offset;
  // Two bytes are needed: a DAC of 255 gives 510.
  append_low_first(offset, kOffsetPerDac * working.dac);
  std::copy(offset.begin(), offset.end(), working.dc_offset.begin());
}

void CalibrationRecord::reset() {
  // Whatever was set or calibrated since the last commit is lost here.
  working = committed;
  rf_output = 0;
  self_test = false;
  test_frequency = {};
  test_frequency_value = 0;
}

}  // namespace quorlin::sim

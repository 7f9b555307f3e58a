#include "tools/common/reader_information.h"

namespace quorlin::tools {
namespace {

// Data bytes of the information reply.
constexpr std::size_t kVersionMajor = 0;
constexpr std::size_t kVersionMinor = 1;
constexpr std::size_t kReaderType = 2;
constexpr std::size_t kProtocols = 3;
constexpr std::size_t kMaxFrequency = 4;
constexpr std::size_t kMinFrequency = 5;
constexpr std::size_t kPower = 6;
constexpr std::size_t kScanTime = 7;
constexpr std::size_t kAntenna = 8;
constexpr int kScanTimeUnitMs = 100;
constexpr int kChannelMask = 0x3F;

}  // namespace

const std::vector<FrequencyBand>& frequency_bands() {
  static const std::vector<FrequencyBand> bands{
      {0, "user", 0, 0},      {1, "cn", 920125, 250}, {2, "us", 902750, 500},
      {3, "kr", 917100, 200}, {4, "eu", 865100, 200},
  };
  return bands;
}

ReaderInformation decode_information(const std::array<std::uint8_t, kInformationSize>& bytes) {
  ReaderInformation info;
  info.version_major = bytes[kVersionMajor];
  info.version_minor = bytes[kVersionMinor];
  info.reader_type = bytes[kReaderType];
  info.protocols = bytes[kProtocols];
  info.band_code = ((bytes[kMaxFrequency] >> 6) << 2) | (bytes[kMinFrequency] >> 6);
  info.max_channel = bytes[kMaxFrequency] & kChannelMask;
  info.min_channel = bytes[kMinFrequency] & kChannelMask;
  info.band_name = "band " + std::to_string(info.band_code);
  for (const auto& band : frequency_bands()) {
    if (band.code != info.band_code) continue;
    info.band_name = band.name;
    if (band.first_khz == 0) break;
    for (int channel = info.min_channel; channel <= info.max_channel; ++channel) {
      info.frequencies_khz.push_back(band.first_khz +
                                     band.step_khz * static_cast<std::uint32_t>(channel));
    }
  }
  info.power_dbm = bytes[kPower];
  info.scan_time_ms = bytes[kScanTime] * kScanTimeUnitMs;
  info.antenna = bytes[kAntenna];
  return info;
}

}  // namespace quorlin::tools

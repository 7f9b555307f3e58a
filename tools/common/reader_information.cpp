/*
 * Converts between the reader's packed bytes and plain values. The band table serves both ways:
 * decode_information looks a code up in it for the name and channel plan, and region_bytes packs
 * an entry's code with a channel range. Both rely on one layout, two code bits above six channel
 * bits in each byte.
 */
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
      {0, "user", 0, 0, 63},      {1, "cn", 920125, 250, 19}, {2, "us", 902750, 500, 49},
      {3, "kr", 917100, 200, 31}, {4, "eu", 865100, 200, 14},
  };
  return bands;
}

std::array<std::uint8_t, 2> region_bytes(const FrequencyBand& band, int min_channel,
                                         int max_channel) {
  // Band 4 with channels 0 to 14 has high 1 and low 0, giving 0x4E and 0x00, the maximum channel
  // first. The 0x3F masks keep a channel above 63 from spilling into the code bits.
  const auto high = (static_cast<unsigned>(band.code) >> 2) & 0x3u;
  const auto low = static_cast<unsigned>(band.code) & 0x3u;
  return {static_cast<std::uint8_t>((high << 6) | (static_cast<unsigned>(max_channel) & 0x3Fu)),
          static_cast<std::uint8_t>((low << 6) | (static_cast<unsigned>(min_channel) & 0x3Fu))};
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
  // Remains the name when the table has no such code; frequencies_khz then stays empty.
  info.band_name = "band " + std::to_string(info.band_code);
  for (const auto& band : frequency_bands()) {
    if (band.code != info.band_code) continue;
    info.band_name = band.name;
    if (band.first_khz == 0) break;
    // For band 4, channel 14 is 865100 + 200 * 14 = 867900 kHz; a minimum above the maximum yields
    // no frequencies.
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

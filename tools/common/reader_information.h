// What the twelve reader-information bytes say, for the programs that show
// or use them: the firmware version, the frequency band with its channels,
// the RF power, the scan time and the antenna byte. The library passes the
// bytes through; their meaning is the readers' own and stands here once.
#ifndef QUORLIN_TOOLS_COMMON_READER_INFORMATION_H_
#define QUORLIN_TOOLS_COMMON_READER_INFORMATION_H_

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quorlin::tools {

inline constexpr std::size_t kInformationSize = 12;
// The RF power byte is dBm, from 0 to this.
inline constexpr int kMaxPowerDbm = 30;

struct FrequencyBand {
  int code;
  const char* name;
  std::uint32_t first_khz;  // channel 0; 0 for a band the reader defines itself
  std::uint32_t step_khz;
  int last_channel;  // the band's channels are 0 to this
};

// The bands by their code: the top two bits of data byte 4 are the code's
// high bits, those of data byte 5 its low bits.
const std::vector<FrequencyBand>& frequency_bands();

struct ReaderInformation {
  int version_major = 0;
  int version_minor = 0;
  int reader_type = 0;
  int protocols = 0;  // bit 1: ISO 18000-6C (Gen2), bit 0: ISO 18000-6B
  int band_code = 0;
  std::string band_name;
  int min_channel = 0;  // the low six bits of data byte 5
  int max_channel = 0;  // the low six bits of data byte 4
  // The channels' frequencies from min to max, when the band has a plan.
  std::vector<std::uint32_t> frequencies_khz;
  int power_dbm = 0;
  int scan_time_ms = 0;
  int antenna = 0;
};

// The two region bytes (SetRegion's order: data bytes 4 and 5) of a band
// used from min_channel to max_channel.
std::array<std::uint8_t, 2> region_bytes(const FrequencyBand& band, int min_channel,
                                         int max_channel);

ReaderInformation decode_information(const std::array<std::uint8_t, kInformationSize>& bytes);

}  // namespace quorlin::tools

#endif  // QUORLIN_TOOLS_COMMON_READER_INFORMATION_H_

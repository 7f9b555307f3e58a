/*
 * Collects a reader's settings into one JSON object. The information comes first and decides the
 * result: if it fails, nothing else is asked. A table of getters then runs in order over the same
 * port and address, each filling a buffer of its stated size, and a failure there costs only its
 * own key. The caller must keep the link open and to itself throughout.
 */
#include "tools/gateway/reader_settings.h"

#include <array>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tools/common/hex.h"
#include "tools/common/reader_information.h"
#include "tools/gateway/reader_link.h"

namespace quorlin::gateway {
namespace {

using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;

// GetSystemParameter's outputs as one block in data byte order: bytes 0 to
// 6 one each, 7 and 8 a pair, 9 alone, 10 to 41 a block, 42 to 44 the
// long form's three.
constexpr std::size_t kSystemParametersSize = 45;

// One getter past the information: its key and the bytes it fills.
struct Getter {
  const char* key;
  // The buffer is allocated from this size, so it must cover everything the getter writes; too
  // small a number means a write past the end.
  std::size_t size;
  // A plain function pointer, which the table's lambdas convert to because they capture nothing;
  // they bring the library's differing signatures to this one shape.
  int (*read)(unsigned char* address, std::uint8_t* out, int port);
};

const std::array<Getter, 8>& getters() {
  static const std::array<Getter, 8> all = {{
      {"serial_number", 4,
       [](unsigned char* a, std::uint8_t* b, int p) { return GetSeriaNo(a, b, p); }},
      {"work_time", 2,
       [](unsigned char* a, std::uint8_t* b, int p) { return GetWorkTime(a, &b[0], &b[1], p); }},
      {"module_version", 2,
       [](unsigned char* a, std::uint8_t* b, int p) { return GetModuleVersion(a, b, p); }},
      {"custom_function", 1,
       [](unsigned char* a, std::uint8_t* b, int p) { return GetCustomFunction(a, b, p); }},
      {"system_parameters", kSystemParametersSize,
       [](unsigned char* a, std::uint8_t* b, int p) {
         // &b[8] is not passed because the argument at &b[7] fills two bytes, and the one at
         // &b[10] fills 32. Together that is 7 + 2 + 1 + 32 + 3 = 45, the size of the buffer.
         return GetSystemParameter(a, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[9],
                                   &b[10], &b[42], &b[43], &b[44], p);
       }},
      {"clock", 6, [](unsigned char* a, std::uint8_t* b, int p) { return GetTime(a, b, p); }},
      {"gpio", 1, [](unsigned char* a, std::uint8_t* b, int p) { return GetGPIOStatus(a, b, p); }},
      {"rev_delay", 1,
       [](unsigned char* a, std::uint8_t* b, int p) { return GetRevDelay(a, b, p); }},
  }};
  return all;
}

// A byte as a number, more bytes as hex, as the CLI gives them.
json value_of(const Bytes& bytes) {
  // The byte 0x1E becomes the number 30, while the two bytes 0x01 0x02 become the string 0102.
  if (bytes.size() == 1) return bytes[0];
  return tools::to_hex(bytes.data(), bytes.size(), "");
}

json information_json(const std::array<std::uint8_t, tools::kInformationSize>& bytes) {
  const tools::ReaderInformation info = tools::decode_information(bytes);
  return {
      {"information", tools::to_hex(bytes.data(), bytes.size(), "")},
      {"version", std::to_string(info.version_major) + "." + std::to_string(info.version_minor)},
      {"reader_type", info.reader_type},
      {"protocols", info.protocols},
      {"band",
       {{"code", info.band_code},
        {"name", info.band_name},
        {"min_channel", info.min_channel},
        {"max_channel", info.max_channel},
        {"frequencies_khz", info.frequencies_khz}}},
      {"power_dbm", info.power_dbm},
      {"scan_time_ms", info.scan_time_ms},
      {"antenna", info.antenna}};
}

}  // namespace

int read_settings(int port, unsigned char* address, json* out) {
  std::array<std::uint8_t, tools::kInformationSize> b{};
  // The version argument at &b[0] takes two bytes, so the next one starts at &b[2]; this lays the
  // reply out as decode_information expects it.
  const int result = GetReaderInformation(address, &b[0], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7],
                                          &b[8], &b[9], &b[10], &b[11], port);
  // *out is assigned only at the end, so a failure here leaves the caller's value as it was.
  if (result != ResultOk) return result;
  json settings = information_json(b);
  for (const Getter& getter : getters()) {
    Bytes bytes(getter.size);
    const int got = getter.read(address, bytes.data(), port);
    // The loop goes on after a failed getter, so a reader without a clock, say, still gives its
    // other settings, with the library's error text under that one key.
    settings[getter.key] = got == ResultOk ? value_of(bytes) : json{{"error", result_text(got)}};
  }
  // The first reply may have taught the address.
  settings["address"] = *address;
  *out = std::move(settings);
  return ResultOk;
}

}  // namespace quorlin::gateway

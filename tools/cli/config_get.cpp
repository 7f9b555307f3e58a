// quorlin config get: the reader information and every getter, as text or
// JSON.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "frame/reader_information.h"
#include "tools/cli/commands.h"
#include "tools/cli/config_commands.h"
#include "tools/cli/setting_values.h"
#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

using frame::kScanTimeByte;
using frame::kScanTimeUnitMs;
constexpr std::size_t kInformationSize = frame::kReaderInformationSize;

// One getter: its label, its JSON key, and the call that fills its bytes.
struct Getter {
  // Shown in the text output only; column() pads it.
  const char* label;
  // More than a JSON name: print_configuration compares it with "clock" and "system_parameters" to
  // add their decoded lines, so renaming those keys silently drops the lines.
  const char* key;
  // The buffer's length. read gets a bare pointer and can't check it, so this must cover the
  // highest index the call writes.
  std::size_t size;
  std::function<int(Connection&, std::uint8_t*)> read;
  // Marks the row whose bytes are the reader information. Besides the scan time, it also triggers
  // the band and power lines, and such a row must have kInformationSize bytes.
  bool holds_scan_time = false;
};

int read_information_bytes(Connection& c, std::uint8_t* b) {
  return GetReaderInformation(c.address(), &b[0], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8],
                              &b[9], &b[10], &b[11], c.port_index());
}

// One more than the highest index used below, b[44].
constexpr std::size_t kSystemParametersSize = 45;

// The pointers skip b[8], and jump from b[10] to b[42]. Indexes without a pointer of their own are
// written only if the call fills more than one byte through the pointer before them; otherwise
// they keep the zeros the buffer starts with.
int read_system_parameters(Connection& c, std::uint8_t* b) {
  return GetSystemParameter(c.address(), &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7],
                            &b[9], &b[10], &b[42], &b[43], &b[44], c.port_index());
}

// Built once, on the first call. The order of the rows is the order in which the reader is asked
// and the text is printed; the JSON object sorts its keys itself.
const std::vector<Getter>& readings() {
  static const std::vector<Getter> all = {
      {"information", "information", kInformationSize, read_information_bytes, true},
      {"serial number", "serial_number", 4,
       [](Connection& c, std::uint8_t* b) { return GetSeriaNo(c.address(), b, c.port_index()); }},
      {"work time", "work_time", 2,
       [](Connection& c, std::uint8_t* b) {
         return GetWorkTime(c.address(), &b[0], &b[1], c.port_index());
       }},
      {"module version", "module_version", 2,
       [](Connection& c, std::uint8_t* b) {
         return GetModuleVersion(c.address(), b, c.port_index());
       }},
      {"custom function", "custom_function", 1,
       [](Connection& c, std::uint8_t* b) {
         return GetCustomFunction(c.address(), b, c.port_index());
       }},
      // Work mode and autonomous operation: the system parameters in data
      // byte order (the short form leaves the last three 00 00 00).
      {"system params", "system_parameters", kSystemParametersSize, read_system_parameters},
      {"clock", "clock", 6,
       [](Connection& c, std::uint8_t* b) { return GetTime(c.address(), b, c.port_index()); }},
      {"gpio", "gpio", 1,
       [](Connection& c, std::uint8_t* b) {
         return GetGPIOStatus(c.address(), b, c.port_index());
       }},
      {"rev delay", "rev_delay", 1,
       [](Connection& c, std::uint8_t* b) { return GetRevDelay(c.address(), b, c.port_index()); }},
  };
  return all;
}

// A byte as a number, more bytes as hex.
nlohmann::json json_value(const Bytes& bytes) {
  // The row's size decides the JSON type: a single byte 0x0A becomes the number 10, longer values
  // become strings. Growing a one-byte row changes the type its readers see.
  if (bytes.size() == 1) return bytes[0];
  return tools::to_hex(bytes, "");
}

// A label padded to one column.
std::string column(const std::string& label) {
  // "clock" gets 12 spaces. A label of 17 characters or more still gets one, and the test also
  // keeps the unsigned subtraction from wrapping round.
  constexpr std::size_t kWidth = 17;
  return label + std::string(label.size() < kWidth ? kWidth - label.size() : 1, ' ');
}

}  // namespace

// Text and JSON are gathered side by side in one pass over the rows, so the reader is asked once
// whichever form is printed.
int print_configuration(Connection& connection, const OutputOptions& output) {
  int first_failure = ResultOk;
  nlohmann::json all{{"address", *connection.address()}};
  std::string text;
  for (const Getter& reading : readings()) {
    Bytes bytes(reading.size);
    const int result = reading.read(connection, bytes.data());
    if (result != ResultOk) {
      // Only the first failure is kept for the return value: if gpio and rev delay both fail, the
      // caller gets gpio's result. Each failed row has an "error" object in place of its value,
      // and skipping the rest of the loop avoids decoding bytes that were not read.
      if (first_failure == ResultOk) first_failure = result;
      all[reading.key] = {{"error", GetResultText(result)}};
      text += column(reading.label) + "unavailable: " + GetResultText(result) + "\n";
      continue;
    }
    all[reading.key] = json_value(bytes);
    text += column(reading.label) + tools::to_hex(bytes) + "\n";
    if (reading.holds_scan_time) {
      const int scan_ms = bytes[kScanTimeByte] * kScanTimeUnitMs;
      all["scan_time_ms"] = scan_ms;
      text += column("scan time") + std::to_string(scan_ms) + " ms\n";
      // information_json takes a reference to an array of exactly 12 bytes, which a vector can't
      // provide, hence the copy.
      std::uint8_t info[kInformationSize] = {};
      std::copy(bytes.begin(), bytes.end(), info);
      const nlohmann::json decoded = information_json(info);
      // Puts the decoded fields at the top level beside the raw rows. A getter key equal to one of
      // them would be overwritten.
      all.update(decoded);
      text += column("band") + decoded["band"].get<std::string>() + " (channels " +
              std::to_string(decoded["channels"][0].get<int>()) + " to " +
              std::to_string(decoded["channels"][1].get<int>()) + ")\n";
      text += column("power") + std::to_string(decoded["power_dbm"].get<int>()) + " dBm\n";
    }
    // Wrapped in std::string to compare the characters; comparing two char pointers would test
    // their addresses.
    if (std::string(reading.key) == "clock") {
      all["clock_time"] = clock_text(bytes.data());
      text += column("clock time") + clock_text(bytes.data()) + "\n";
    }
    if (std::string(reading.key) == "system_parameters") {
      // The work mode is the first byte of the system parameters, so the row's byte order must
      // keep it there.
      all["work_mode"] = work_mode_name(bytes[0]);
      text += column("work mode") + work_mode_name(bytes[0]) + "\n";
    }
  }
  // The first reply may have taught the address.
  all["address"] = *connection.address();
  // The address line is formed here and not in the loop, so that it comes first and still shows
  // the value known after the reads.
  print(output, all, [&](std::FILE* out) {
    std::fprintf(out, "%s0x%02X\n%s", column("address").c_str(), *connection.address(),
                 text.c_str());
  });
  return first_failure;
}

}  // namespace quorlin::cli

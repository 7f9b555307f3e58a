/*
 * Fetches a reader's twelve information bytes, shows them as text or JSON, and registers the info,
 * demo, scan and decode verbs. The raw array is the common currency: read_information fills it,
 * and both the text and the JSON form pass it through decoded(), so they show the same values. The
 * scan time is outside that decoding, and whoever prints it computes it from the raw bytes.
 * Functions taking an open Connection return library result codes, whereas run_info returns a
 * process exit code, and the two must not be mixed.
 */
#include "tools/cli/commands.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <array>
#include <iterator>
#include <memory>
#include <string>

#include "api/quorlin.h"
#include "frame/reader_information.h"
#include "tools/cli/capture_decode.h"
#include "tools/cli/open_reader.h"
#include "tools/cli/verbs.h"
#include "tools/common/hex.h"
#include "tools/common/reader_information.h"

namespace quorlin::cli {
namespace {

using frame::kScanTimeByte;
using frame::kScanTimeUnitMs;

}  // namespace

// The array reference fixes the length at 12 at compile time. No pointer to info[1] is passed: the
// one after &info[0] is &info[2]. Keep this spacing, because the decoding and the scan time read
// the bytes by position.
int read_information(Connection& connection, std::uint8_t (&info)[12]) {
  return GetReaderInformation(connection.address(), &info[0], &info[2], &info[3], &info[4],
                              &info[5], &info[6], &info[7], &info[8], &info[9], &info[10],
                              &info[11], connection.port_index());
}

namespace {

// The destination must hold at least the 12 bytes copied here, as std::copy does not check it.
tools::ReaderInformation decoded(const std::uint8_t (&info)[12]) {
  std::array<std::uint8_t, tools::kInformationSize> bytes{};
  std::copy(std::begin(info), std::end(info), bytes.begin());
  return tools::decode_information(bytes);
}

// "ISO 18000-6C, ISO 18000-6B" from the protocol bits.
std::vector<std::string> protocol_names(int protocols) {
  // The bits are independent: 0x03 gives both names, 6C first, and 0 gives an empty list, which
  // print_information shows as "none". Other bits are ignored.
  std::vector<std::string> names;
  if (protocols & 0x02) names.emplace_back("ISO 18000-6C");
  if (protocols & 0x01) names.emplace_back("ISO 18000-6B");
  return names;
}

// 902050 becomes "902.050"; without the zero padding it would read "902.50". The largest 32-bit
// value takes 11 characters, so the buffer is big enough.
std::string megahertz(std::uint32_t khz) {
  char text[16];
  std::snprintf(text, sizeof text, "%u.%03u", khz / 1000, khz % 1000);
  return text;
}

// Gives, for example, "NAME (channels 0 to 9: 902.750 to 907.250 MHz)". The first and last list
// entries serve as the limits, so the list has to be in order. An empty list must skip this part,
// as front() and back() need an element.
std::string band_text(const tools::ReaderInformation& r) {
  std::string text = r.band_name + " (channels " + std::to_string(r.min_channel) + " to " +
                     std::to_string(r.max_channel);
  if (!r.frequencies_khz.empty()) {
    text += ": " + megahertz(r.frequencies_khz.front()) + " to " +
            megahertz(r.frequencies_khz.back()) + " MHz";
  }
  return text + ")";
}

}  // namespace

// print_configuration reads "band", "channels" and "power_dbm" back out of this object, so
// renaming a key or changing its type breaks that output as well. Frequencies are numbers in MHz:
// 902750 kHz becomes 902.75.
nlohmann::json information_json(const std::uint8_t (&info)[12]) {
  const tools::ReaderInformation r = decoded(info);
  nlohmann::json frequencies = nlohmann::json::array();
  for (std::uint32_t khz : r.frequencies_khz)
    frequencies.push_back(static_cast<double>(khz) / 1000);
  return {{"firmware", std::to_string(r.version_major) + "." + std::to_string(r.version_minor)},
          {"reader_type", r.reader_type},
          {"protocols", protocol_names(r.protocols)},
          {"band", r.band_name},
          {"band_code", r.band_code},
          {"channels", {r.min_channel, r.max_channel}},
          {"frequencies_mhz", frequencies},
          {"power_dbm", r.power_dbm},
          {"antenna", r.antenna}};
}

void print_information(std::uint8_t address, const std::uint8_t (&info)[12], std::FILE* out) {
  const tools::ReaderInformation r = decoded(info);
  std::string protocols;
  for (const std::string& name : protocol_names(r.protocols)) {
    protocols += (protocols.empty() ? "" : ", ") + name;
  }
  std::fprintf(out, "address    0x%02X\n", address);
  std::fprintf(out, "information %s\n", tools::to_hex(info, sizeof info).c_str());
  std::fprintf(out, "firmware   %d.%d (reader type 0x%02X)\n", r.version_major, r.version_minor,
               static_cast<unsigned>(r.reader_type));
  std::fprintf(out, "protocols  %s\n", protocols.empty() ? "none" : protocols.c_str());
  std::fprintf(out, "band       %s\n", band_text(r).c_str());
  std::fprintf(out, "power      %d dBm\n", r.power_dbm);
  std::fprintf(out, "scan time  %d ms\n", info[kScanTimeByte] * kScanTimeUnitMs);
  std::fprintf(out, "antenna    0x%02X\n", static_cast<unsigned>(r.antenna));
}

// Prints nothing when the read fails; reporting the result is left to the caller.
int print_information(Connection& connection, std::FILE* out) {
  std::uint8_t info[12] = {};
  const int result = read_information(connection, info);
  if (result == ResultOk) print_information(*connection.address(), info, out);
  return result;
}

// A failed open already yields an exit code and is returned as it is, while a library result has
// to go through fail_result first.
int run_info(const ConnectionOptions& options, const OutputOptions& output) {
  Connection connection;
  if (const int opened = open_reader(options, &connection); opened != kExitOk) return opened;
  std::uint8_t info[12] = {};
  const int result = read_information(connection, info);
  if (result != ResultOk) return fail_result("info", result);
  nlohmann::json data = {{"address", *connection.address()},
                         {"information", json_hex(info, sizeof info)},
                         {"scan_time_ms", info[kScanTimeByte] * kScanTimeUnitMs},
                         {"port_index", connection.port_index()}};
  // The merge would overwrite equal keys. The two sets are disjoint now, and a key added to either
  // side has to keep them so.
  data.update(information_json(info));
  print(output, data, [&](std::FILE* out) { print_information(*connection.address(), info, out); });
  return kExitOk;
}

// The callbacks hold references into verbs and read the options when they run, after parsing has
// filled them. The Verbs object therefore has to outlive the parse.
void add_reader_verbs(Verbs& verbs) {
  add_verb(verbs, verbs.app, "info", "Print the reader information",
           [&connection = verbs.connection, &output = verbs.output] {
             return run_info(connection, output);
           });
  add_verb(verbs, verbs.app, "demo", "Run against a simulated reader (quorlin-sim)", run_demo);
  add_scan_verb(verbs);
  // CLI11 writes the file name through a reference during parsing, when this function has long
  // returned. The copy of the pointer in the callback keeps the string alive until then.
  auto capture = std::make_shared<std::string>();
  CLI::App* decode =
      add_verb(verbs, verbs.app, "decode", "Print a capture file (--capture) frame by frame",
               [capture, &output = verbs.output] { return run_decode(*capture, output.json); });
  decode->add_option("file", *capture, "The pcapng capture")->required();
}

}  // namespace quorlin::cli

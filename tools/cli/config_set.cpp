// quorlin config set KEY VALUE...: one library setter per key, and what the
// user needs to know afterwards.
#include <cstdio>
#include <cstring>
#include <string>

#include "api/quorlin.h"
#include "frame/reader_information.h"
#include "tools/cli/config_commands.h"
#include "tools/cli/config_keys.h"
#include "tools/cli/port_index.h"

namespace quorlin::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Baud-rate codes that the reader takes but the host does not follow.
constexpr std::uint8_t kReaderOnlyCode3 = 3;
constexpr std::uint8_t kReaderOnlyCode4 = 4;

// The next open needs the new address.
void after_address(Connection& connection, SettingNotes* notes) {
  const int address = *connection.address();
  notes->lines.push_back("reader address now " + hex_byte(*connection.address()) +
                         ": use --address " + std::to_string(address) + " from now on");
  notes->data["address"] = address;
}

int after_baud(Connection& connection, std::uint8_t code, int result, SettingNotes* notes) {
  const bool serial = connection.port_index() <= kLastSerialIndex;
  const std::string c = std::to_string(code);
  if (result == ResultParameterError && (code == kReaderOnlyCode3 || code == kReaderOnlyCode4)) {
    notes->lines.push_back("the reader took code " + c +
                           ", but the host port kept its rate: reopen with --baud " + c +
                           " (57600)");
    return result;
  }
  if (result != ResultOk) return result;
  notes->lines.push_back(
      serial ? "reader and host port now at code " + c + "; reopen with --baud " + c
             : "the reader's serial line is now at code " + c + ": open it with --baud " + c);
  notes->data["baud_code"] = code;
  return ResultOk;
}

// The scan time the library works with is the one the reader information
// reports; the setting does not change it by itself.
int after_scan_time(Connection& connection, SettingNotes* notes) {
  unsigned char b[12] = {};
  const int result =
      GetReaderInformation(connection.address(), &b[0], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7],
                           &b[8], &b[9], &b[10], &b[11], connection.port_index());
  if (result != ResultOk) return result;
  const int scan_ms = b[frame::kScanTimeByte] * frame::kScanTimeUnitMs;
  notes->lines.push_back("scan time now " + std::to_string(scan_ms) + " ms");
  notes->data["scan_time_ms"] = scan_ms;
  return ResultOk;
}

}  // namespace

int apply_setting(Connection& connection, const char* key, const Bytes& v, SettingNotes* notes) {
  const SettingKey* setting = find_setting(key);
  if (setting == nullptr || v.size() < setting->values.size() ||
      v.size() > setting->values.size() + setting->optional_values) {
    return ResultParameterError;
  }
  std::vector<std::uint8_t> values = v;
  const int result = setting->apply(connection, values);
  if (std::strcmp(key, "baud") == 0) return after_baud(connection, v[0], result, notes);
  if (result != ResultOk) return result;
  if (std::strcmp(key, "address") == 0) after_address(connection, notes);
  if (std::strcmp(key, "scan-time") == 0) return after_scan_time(connection, notes);
  if (std::strcmp(key, "tag-function") == 0) {
    notes->lines.push_back("tag custom function now " + hex_byte(values[0]));
    notes->data["tag_custom_function"] = values[0];
  }
  notes->lines.push_back(std::string(key) + " set");
  return ResultOk;
}

}  // namespace quorlin::cli

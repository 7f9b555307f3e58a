// quorlin config set KEY VALUE...: one library setter per key, and what the
// user needs to know afterwards.
#include <cstring>
#include <string>

#include "api/quorlin.h"
#include "tools/cli/config_commands.h"
#include "tools/cli/config_keys.h"

namespace quorlin::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Reader-information data byte 7: the scan time in units of 100 ms.
constexpr int kScanTimeUnitMs = 100;
constexpr int kLastSerialIndex = 255;
// Baud-rate codes that the reader takes but the host does not follow.
constexpr std::uint8_t kReaderOnlyCode3 = 3;
constexpr std::uint8_t kReaderOnlyCode4 = 4;

// The next open needs the new address.
void after_address(Connection& connection, std::FILE* out) {
  std::fprintf(out, "reader address now 0x%02X: use --address %d from now on\n",
               *connection.address(), *connection.address());
}

int after_baud(Connection& connection, std::uint8_t code, int result, std::FILE* out) {
  const bool serial = connection.port_index() <= kLastSerialIndex;
  if (result == ResultParameterError && (code == kReaderOnlyCode3 || code == kReaderOnlyCode4)) {
    std::fprintf(out,
                 "the reader took code %d, but the host port kept its rate: reopen with --baud %d "
                 "(57600)\n",
                 code, code);
    return result;
  }
  if (result != ResultOk) return result;
  if (serial) {
    std::fprintf(out, "reader and host port now at code %d; reopen with --baud %d\n", code, code);
  } else {
    std::fprintf(out, "the reader's serial line is now at code %d: open it with --baud %d\n", code,
                 code);
  }
  return ResultOk;
}

// The scan time the library works with is the one the reader information
// reports; the setting does not change it by itself.
int after_scan_time(Connection& connection, std::FILE* out) {
  unsigned char b[12] = {};
  const int result =
      GetReaderInformation(connection.address(), &b[0], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7],
                           &b[8], &b[9], &b[10], &b[11], connection.port_index());
  if (result != ResultOk) return result;
  std::fprintf(out, "scan time now %d ms\n", b[7] * kScanTimeUnitMs);
  return ResultOk;
}

}  // namespace

int apply_setting(Connection& connection, const char* key, const Bytes& v, std::FILE* out) {
  const SettingKey* setting = find_setting(key);
  if (setting == nullptr || v.size() < setting->values.size() ||
      v.size() > setting->values.size() + setting->optional_values) {
    return ResultParameterError;
  }
  std::vector<std::uint8_t> values = v;
  const int result = setting->apply(connection, values);
  if (std::strcmp(key, "baud") == 0) return after_baud(connection, v[0], result, out);
  if (result != ResultOk) return result;
  if (std::strcmp(key, "address") == 0) after_address(connection, out);
  if (std::strcmp(key, "scan-time") == 0) return after_scan_time(connection, out);
  if (std::strcmp(key, "tag-function") == 0) {
    std::fprintf(out, "tag custom function now 0x%02X\n", values[0]);
  }
  std::fprintf(out, "%s set\n", key);
  return ResultOk;
}

}  // namespace quorlin::cli

#include "tools/cli/commands.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "api/quorlin.h"
#include "frame/reader_information.h"
#include "tools/cli/capture_decode.h"
#include "tools/cli/open_reader.h"
#include "tools/cli/verbs.h"
#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

using frame::kScanTimeByte;
using frame::kScanTimeUnitMs;

}  // namespace

int read_information(Connection& connection, std::uint8_t (&info)[12]) {
  return GetReaderInformation(connection.address(), &info[0], &info[2], &info[3], &info[4],
                              &info[5], &info[6], &info[7], &info[8], &info[9], &info[10],
                              &info[11], connection.port_index());
}

void print_information(std::uint8_t address, const std::uint8_t (&info)[12], std::FILE* out) {
  std::fprintf(out, "address    0x%02X\n", address);
  std::fprintf(out, "information %s\n", tools::to_hex(info, sizeof info).c_str());
  std::fprintf(out, "scan time  %d ms\n", info[kScanTimeByte] * kScanTimeUnitMs);
}

int print_information(Connection& connection, std::FILE* out) {
  std::uint8_t info[12] = {};
  const int result = read_information(connection, info);
  if (result == ResultOk) print_information(*connection.address(), info, out);
  return result;
}

int run_info(const ConnectionOptions& options, const OutputOptions& output) {
  Connection connection;
  if (const int opened = open_reader(options, &connection); opened != kExitOk) return opened;
  std::uint8_t info[12] = {};
  const int result = read_information(connection, info);
  if (result != ResultOk) return fail_result("info", result);
  const nlohmann::json data = {{"address", *connection.address()},
                               {"information", json_hex(info, sizeof info)},
                               {"scan_time_ms", info[kScanTimeByte] * kScanTimeUnitMs},
                               {"port_index", connection.port_index()}};
  print(output, data, [&](std::FILE* out) { print_information(*connection.address(), info, out); });
  return kExitOk;
}

void add_reader_verbs(Verbs& verbs) {
  add_verb(verbs, verbs.app, "info", "Print the reader information",
           [&connection = verbs.connection, &output = verbs.output] {
             return run_info(connection, output);
           });
  add_verb(verbs, verbs.app, "demo", "Run against a simulated reader (quorlin-sim)", run_demo);
  auto capture = std::make_shared<std::string>();
  CLI::App* decode =
      add_verb(verbs, verbs.app, "decode", "Print a capture file (--capture) frame by frame",
               [capture, &output = verbs.output] { return run_decode(*capture, output.json); });
  decode->add_option("file", *capture, "The pcapng capture")->required();
}

}  // namespace quorlin::cli

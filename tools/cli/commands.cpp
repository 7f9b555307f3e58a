#include "tools/cli/commands.h"

#include <CLI/CLI.hpp>

#include "api/quorlin.h"
#include "tools/cli/verbs.h"
#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

// Reader-information data byte 7: the scan time in units of 100 ms.
constexpr int kScanTimeUnitMs = 100;

}  // namespace

int print_information(Connection& connection, std::FILE* out) {
  unsigned char info[12] = {};
  const int result = GetReaderInformation(connection.address(), &info[0], &info[2], &info[3],
                                          &info[4], &info[5], &info[6], &info[7], &info[8],
                                          &info[9], &info[10], &info[11], connection.port_index());
  if (result != ResultOk) return result;
  std::fprintf(out, "address    0x%02X\n", *connection.address());
  std::fprintf(out, "information %s\n", tools::to_hex(info, sizeof info).c_str());
  std::fprintf(out, "scan time  %d ms\n", info[7] * kScanTimeUnitMs);
  return ResultOk;
}

int run_info(const ConnectionOptions& options) {
  Connection connection;
  const int opened = connection.open(options);
  if (opened != ResultOk) return fail("open", opened);
  const int result = print_information(connection, stdout);
  return result == ResultOk ? 0 : fail("info", result);
}

void add_reader_verbs(Verbs& verbs) {
  const ConnectionOptions& connection = verbs.connection;
  Action& action = verbs.action;
  verbs.app.add_subcommand("info", "Print the reader information")->callback([&] {
    action = [&] { return run_info(connection); };
  });
  verbs.app.add_subcommand("demo", "Run against a simulated reader in this process")->callback([&] {
    action = [] { return run_demo(); };
  });
}

}  // namespace quorlin::cli

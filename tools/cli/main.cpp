// quorlin: the command-line tool for readers on serial ports and TCP.
#include <CLI/CLI.hpp>

#include "tools/cli/commands.h"

int main(int argc, char** argv) {
  CLI::App app{"Quorlin reader tool"};
  app.require_subcommand(1);
  quorlin::cli::ConnectionOptions options;
  quorlin::cli::add_connection_options(app, options);
  auto* info = app.add_subcommand("info", "Print the reader information");
  auto* demo = app.add_subcommand("demo", "Run against a simulated reader in this process");
  CLI11_PARSE(app, argc, argv);
  if (*info) return quorlin::cli::run_info(options);
  if (*demo) return quorlin::cli::run_demo();
  return 2;
}

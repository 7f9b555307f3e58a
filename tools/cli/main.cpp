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
  auto* inventory = app.add_subcommand("inventory", "Inventory the Gen2 tags in the field");
  bool watch = false;
  inventory->add_flag("--watch", watch, "Repeat until Ctrl-C, counting unique tags");
  quorlin::cli::TagOptions read_options;
  auto* read = app.add_subcommand("read", "Read a Gen2 tag's memory");
  quorlin::cli::add_tag_options(*read, read_options, false);
  quorlin::cli::TagOptions write_options;
  auto* write = app.add_subcommand("write", "Write a Gen2 tag's memory");
  quorlin::cli::add_tag_options(*write, write_options, true);
  CLI11_PARSE(app, argc, argv);
  if (*info) return quorlin::cli::run_info(options);
  if (*demo) return quorlin::cli::run_demo();
  if (*inventory) return quorlin::cli::run_inventory(options, watch);
  if (*read) return quorlin::cli::run_read(options, read_options);
  if (*write) return quorlin::cli::run_write(options, write_options);
  return 2;
}

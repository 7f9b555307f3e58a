// quorlin: the command-line tool for readers on serial ports, TCP and USB.
#include <CLI/CLI.hpp>

#include "tools/cli/verbs.h"

int main(int argc, char** argv) {
  CLI::App app{"Quorlin reader tool"};
  app.require_subcommand(1);
  quorlin::cli::ConnectionOptions connection;
  quorlin::cli::add_connection_options(app, connection);
  quorlin::cli::Action action;
  quorlin::cli::Verbs verbs{app, connection, action};
  quorlin::cli::add_reader_verbs(verbs);
  quorlin::cli::add_gen2_verbs(verbs);
  quorlin::cli::add_config_verbs(verbs);
  CLI11_PARSE(app, argc, argv);
  return action ? action() : 2;
}

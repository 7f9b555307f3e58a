// quorlin: the command-line tool for readers on serial ports, TCP and USB.
#include <CLI/CLI.hpp>
#include <string>

#include "api/quorlin.h"
#include "tools/cli/frame_log.h"
#include "tools/cli/verbs.h"

namespace {

std::string version_text() {
  return std::string("quorlin ") + GetLibraryVersion();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorlin::cli;
  CLI::App app{"Quorlin reader tool"};
  app.require_subcommand(1);
  // The global options may also follow the verb.
  app.fallthrough();
  app.set_version_flag("--version", version_text());
  app.footer(kExitCodesHelp);
  ConnectionOptions connection;
  add_connection_options(app, connection);
  OutputOptions output;
  app.add_flag("--json", output.json, "Print data as JSON");
  app.add_flag("--trace", output.trace,
               "Print every frame on stderr, in hex with timestamps (passwords masked)");
  Action action;
  Verbs verbs{app, connection, action, output};
  add_reader_verbs(verbs);
  add_gen2_verbs(verbs);
  add_iso6b_verbs(verbs);
  add_calibration_verbs(verbs);
  add_passthrough_verbs(verbs);
  add_config_verbs(verbs);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? kExitOk : kExitUsage;
  }
  install_frame_log(output.trace);
  return action ? action() : kExitUsage;
}

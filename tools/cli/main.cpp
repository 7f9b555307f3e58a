// quorlin: the command-line tool for readers on serial ports, TCP and USB.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <string>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "api/quorlin.h"
#include "tools/cli/frame_log.h"
#include "tools/cli/password.h"
#include "tools/cli/usage_error.h"
#include "tools/cli/verbs.h"

namespace {

std::string version_text() {
  return std::string("quorlin ") + GetLibraryVersion();
}

// A core file would keep the passwords this process held.
void forbid_core_dumps() {
#if !defined(_WIN32)
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
#endif
#if defined(__linux__)
  prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
}

}  // namespace

int main(int argc, char** argv) {
  using namespace quorlin::cli;
  forbid_core_dumps();
  CLI::App app{"Quorlin reader tool"};
  // Before the verbs are added, which take it over.
  screen_parse_errors(app);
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
  std::string capture_path;
  app.add_option("--capture", capture_path,
                 "Record every frame to FILE as pcapng (passwords masked; owner-only), for "
                 "Wireshark with tools/wireshark/quorlin.lua")
      ->type_name("FILE");
  Action action;
  Verbs verbs{app, connection, action, output};
  add_reader_verbs(verbs);
  add_gen2_verbs(verbs);
  add_iso6b_verbs(verbs);
  add_calibration_verbs(verbs);
  add_passthrough_verbs(verbs);
  add_config_verbs(verbs);
  screen_command_line(app, argc, argv);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    wipe_password_results(app);
    return app.exit(error) == 0 ? kExitOk : kExitUsage;
  }
  blank_password_arguments(argc, argv);
  wipe_password_results(app);
  install_frame_log(output.trace);
  if (!action) return kExitUsage;
  if (!capture_path.empty() && StartFrameCapture(capture_path.c_str()) != ResultOk) {
    std::fprintf(stderr, "quorlin: capture: cannot create %s\n", capture_path.c_str());
    return kExitUsage;
  }
  const int exit_code = action();
  if (!capture_path.empty() && StopFrameCapture() != ResultOk) {
    std::fprintf(stderr, "quorlin: capture: %s was not written whole\n", capture_path.c_str());
    return exit_code == kExitOk ? kExitFailed : exit_code;
  }
  return exit_code;
}

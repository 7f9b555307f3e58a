// quorlin: the command-line tool for readers on serial ports, TCP and USB.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <cstring>
#include <string>

#if !defined(_WIN32)
#include <sys/resource.h>
#endif
#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include "api/quorlin.h"
#include "tools/cli/frame_log.h"
#include "tools/cli/man_sections.h"
#include "tools/cli/password.h"
#include "tools/cli/suggest.h"
#include "tools/cli/usage_error.h"
#include "tools/cli/verb_help.h"
#include "tools/cli/verbs.h"
#include "tools/common/cli_docs.h"

namespace {

std::string version_text() {
  return std::string("quorlin ") + GetLibraryVersion();
}

// A core file would keep the passwords this process held.
void forbid_core_dumps() {
#if !defined(_WIN32)
  // Zero for the hard limit as well as the soft one, so an unprivileged process cannot raise it
  // again.
  const rlimit none{0, 0};
  setrlimit(RLIMIT_CORE, &none);
#endif
#if defined(__linux__)
  // Linux does not apply the size limit when core dumps are piped to a program, so the process is
  // marked as not dumpable too.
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
  // Stays empty until a verb is chosen; an empty action after the parse ends the run with
  // kExitUsage. The reader's work waits for the action() call near the end, after the passwords
  // have been wiped.
  Action action;
  Verbs verbs{app, connection, action, output};
  add_reader_verbs(verbs);
  add_gen2_verbs(verbs);
  add_iso6b_verbs(verbs);
  add_calibration_verbs(verbs);
  add_passthrough_verbs(verbs);
  add_config_verbs(verbs);
  // Comes after the add calls, so that the verbs are already there.
  show_tool_options_in_verb_help(app);
  // A value here means that documentation was asked for, and the run ends before the parse could
  // insist on a verb.
  if (const auto generated = quorlin::tools::generate_docs(
          argc, argv, app, "quorlin", GetLibraryVersion(), man_sections(), true)) {
    return *generated;
  }
  screen_command_line(app, argc, argv);
  // Known before the parse, for the failures that come before it.
  set_json_failures(std::any_of(
      argv + 1, argv + argc, [](const char* token) { return std::strcmp(token, "--json") == 0; }));
  if (const auto unknown = unknown_command(app, argc, argv)) {
    return report("", *unknown + " (quorlin --help lists them)", kExitUsage);
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    wipe_password_results(app);
    // CLI11 throws for --help and --version too, and exit gives 0 for those. Its other codes are
    // all turned into kExitUsage.
    if (app.exit(error) == 0) return kExitOk;
    print_json_failure(error.what(), kExitUsage);
    return kExitUsage;
  }
  // Has to wait for the parse, which still reads these arguments.
  blank_password_arguments(argc, argv);
  wipe_password_results(app);
  set_json_failures(output.json);
  // Runs after the parse because the defaults fill just what the command line left open.
  if (std::string error; !apply_connection_defaults(app, connection, &error)) {
    return report("", error, kExitUsage);
  }
  install_frame_log(output.trace);
  if (!action) return kExitUsage;
  if (!capture_path.empty() && StartFrameCapture(capture_path.c_str()) != ResultOk) {
    return report("capture", "cannot create " + capture_path, kExitUsage);
  }
  const int exit_code = action();
  // The capture is closed even when the action failed. An incomplete file turns success into
  // kExitFailed, but an earlier failure keeps its own code.
  if (!capture_path.empty() && StopFrameCapture() != ResultOk) {
    return report("capture", capture_path + " was not written whole",
                  exit_code == kExitOk ? kExitFailed : exit_code);
  }
  return exit_code;
}

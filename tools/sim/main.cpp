// quorlin-sim: a simulated reader on a pty, a loopback TCP port and/or the
// USB driver stand-in. main parses the command line, builds the reader it
// describes and serves it until SIGTERM or SIGINT.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>

#include "tools/common/cli_docs.h"
#include "tools/common/hex.h"
#include "tools/sim/field_control.h"
#include "tools/sim/reader_state.h"
#include "tools/sim/replay.h"
#include "tools/sim/sim_server.h"

namespace {

using namespace quorlin;

// Bad arguments or a bad scenario: the message names the field.
constexpr int kExitUsage = 2;
// Returned by serve() when the control port or the server does not open: the arguments were
// accepted, but the machine did not grant what they ask for.
constexpr int kExitCannotServe = 1;
// The library opens TCP port numbers 1024 to 65535 only.
constexpr int kFirstTcpPort = 1024;
constexpr int kLastTcpPort = 65535;

// What the command line asks for, before anything is built from it.
struct Arguments {
  // Also set by parse() when a link is given, so the code after it tests this flag alone.
  bool pty = false;
  std::string link;
  // -1 means not asked for. 0 is a real request, for any free port, so every test for TCP is
  // against zero and not for truth.
  int tcp = -1;
  std::string tcp_host = "127.0.0.1";
  int address = 0;
  std::vector<std::string> faults;
  std::string scenario;
  std::string usb;
  int usb_count = 1;
  std::vector<std::string> usb_faults;
  // -1 keeps the standard field, while 0 is a valid count.
  int generated = -1;
  // Starts from the ReaderConfig default because main copies it back whether or not the option was
  // given.
  std::uint32_t calibration_ms = sim::ReaderConfig{}.calibration_ms;
  std::string state;
  std::string serial_guard;
  bool short_sysparam = false;
  int tag_buffer = 0;
  int trigger_every = 0;
  std::string replay;
  bool replay_fast = false;
  int control_port = -1;  // the field control's, when given
};

// CLI11 takes an empty string from a validator as acceptance and any other text as the error to
// show.
CLI::Validator tcp_port_check() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        char* end = nullptr;
        const long port = std::strtol(text.c_str(), &end, 10);
        // Empty text needs its own test: strtol would turn it into 0 with end on the terminator,
        // which reads as a request for a free port. "4001x" fails because end stops at the x, "80"
        // because it is below 1024, and a negative number for the same reason.
        if (text.empty() || *end != '\0' ||
            (port != 0 && (port < kFirstTcpPort || port > kLastTcpPort))) {
          return "the library opens TCP ports 1024 to 65535 (0 takes a free one)";
        }
        return {};
      },
      "PORT");
}

// Binds each option to a field of a by reference, so a must outlive the app's parsing. An option
// that is not given leaves its field at the default.
void add_options(CLI::App& app, Arguments& a) {
  app.add_flag("--pty", a.pty, "Serve a pty and print its path");
  app.add_option("--link", a.link, "Also make a symlink to the pty at PATH");
  app.add_option("--tcp", a.tcp,
                 "Serve TCP on 127.0.0.1:PORT (0: any free port; else 1024 to 65535)")
      ->check(tcp_port_check());
  app.add_option("--tcp-host", a.tcp_host,
                 "Serve TCP on this loopback address (127.x.x.x) instead");
  app.add_option("--address", a.address, "The reader's bus address")->check(CLI::Range(0, 255));
  app.add_option(
      "--fault", a.faults,
      "CMD:key=value,... (delay, pieces, gap, crc, recmd, status, address, extra, prefix, "
      "silent, skip, times)");
  // The pointer is kept so that --tags can exclude this option; the two would otherwise both fill
  // the same field.
  auto* scenario_option =
      app.add_option("--scenario", a.scenario, "JSON file of the tags in the field")
          ->check(CLI::ExistingFile);
  app.add_option("--tags", a.generated, "A field of N generated tags")
      ->check(CLI::Range(0, 5000))
      ->excludes(scenario_option);
  app.add_option("--usb", a.usb, "Publish readers over the USB driver stand-in in DIR");
  app.add_option("--usb-count", a.usb_count, "Readers to publish there")->check(CLI::Range(1, 20));
  app.add_option("--usb-fault", a.usb_faults,
                 "KIND:late=MS or KIND:drop (KIND: write, read, query, open), skip=N, times=N");
  app.add_option("--calibration-ms", a.calibration_ms,
                 "Time an automatic calibration (AutoTable, AutoOffset) takes")
      ->check(CLI::Range(0, 60000));
  app.add_option("--state", a.state, "Keep the reader's settings in this JSON file");
  app.add_option("--serial-guard", a.serial_guard,
                 "The two guard bytes a new serial number must come behind (HEX4)")
      ->check([](const std::string& text) {
        // Only judges the text. configure() parses it again and indexes two bytes on the strength
        // of this check.
        std::vector<std::uint8_t> bytes;
        return tools::parse_hex(text, &bytes) && bytes.size() == 2
                   ? std::string()
                   : std::string("expected two hex bytes, for example 5AA5");
      });
  app.add_flag("--short-sysparam", a.short_sysparam,
               "Answer the system parameters in the short form (Len 0x2F)");
  app.add_option("--tag-buffer", a.tag_buffer, "Preload the tag-record buffer with N records")
      ->check(CLI::Range(0, 5000));
  app.add_option("--trigger-every", a.trigger_every,
                 "In trigger mode, fire the trigger input every MS ms")
      ->check(CLI::Range(0, 3600000));
  app.add_option("--replay", a.replay,
                 "Answer each request with the reply this capture (quorlin --capture) recorded "
                 "for it, with its recorded delay")
      ->type_name("FILE");
  app.add_flag("--replay-fast", a.replay_fast, "With --replay, answer at once");
  // A plain range: unlike --tcp, this port may also be 1 to 1023.
  app.add_option("--control", a.control_port,
                 "Change the field while running: add/remove tags on 127.0.0.1:PORT (0: any)")
      ->check(CLI::Range(0, 65535));
  app.set_version_flag("--version", std::string("quorlin-sim ") + QUORLIN_SIM_VERSION);
}

// The arguments, or the exit code when they do not parse (0 for --help).
std::optional<int> parse(int argc, char** argv, Arguments* a) {
  CLI::App app{"Simulated reader for the Quorlin library"};
  add_options(app, *a);
  // A result here ends the program before app.parse sees the arguments, so the demand for a
  // transport further down does not apply to it.
  if (const auto generated = tools::generate_docs(
          argc, argv, app, "quorlin-sim", QUORLIN_SIM_VERSION,
          {{"DESCRIPTION",
            "quorlin-sim behaves as a reader on a pty (--pty, --link), on loopback TCP (--tcp) "
            "and over the USB driver stand-in (--usb), with the tags of a scenario file or N "
            "generated ones, and faults chosen per command. It prints \"pty PATH\", \"tcp PORT\" "
            "and \"ready\" on stdout once it serves; SIGTERM ends it."},
           {"SEE ALSO", "quorlin(1)"}},
          false)) {
    return *generated;
  }
  try {
    // CLI11 reports --help and --version by throwing as well. app.exit prints the text and returns
    // 0 for those; every other code it gives is folded into kExitUsage.
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? 0 : kExitUsage;
  }
  // Has to precede the next test, so that --link alone counts as a way to serve.
  if (!a->link.empty()) a->pty = true;
  if (!a->pty && a->tcp < 0 && a->usb.empty()) {
    std::cerr << "quorlin-sim: give --pty, --tcp PORT and/or --usb DIR\n";
    return kExitUsage;
  }
  return std::nullopt;
}

// The tags in the field: the standard ones, N generated, or a scenario's.
bool build_field(const Arguments& a, sim::TagField* field, std::string* error) {
  *field = sim::TagField::standard();
  // Each source replaces the one before it: standard, then generated, then the scenario. Without a
  // scenario this function returns true.
  if (a.generated >= 0) *field = sim::TagField::generated(a.generated);
  return a.scenario.empty() || sim::TagField::load(a.scenario, field, error);
}

// The reader's faults and settings as the arguments give them; a state
// file replaces what the options set.
bool configure(const Arguments& a, sim::ReaderModel& model, std::string* error) {
  // A command named twice keeps its last fault, since set_fault replaces the entry and restarts
  // its count. The first text that does not parse ends the configuration.
  for (const std::string& text : a.faults) {
    std::uint8_t command = 0;
    sim::Fault fault;
    if (!sim::parse_fault(text, &command, &fault, error)) return false;
    model.set_fault(command, fault);
  }
  if (!a.serial_guard.empty()) {
    std::vector<std::uint8_t> bytes;
    (void)tools::parse_hex(a.serial_guard, &bytes);
    // The option's check let through only text of two bytes, so both indexes exist.
    model.settings().serial_guard = {bytes[0], bytes[1]};
  }
  // Loaded after the serial guard is set, so that a guard in the file can win over the option.
  if (!a.state.empty() && !sim::load_state(model, a.state, error)) return false;
  // Assigned after the state file is read, so this setting follows the command line whatever the
  // file held.
  model.settings().short_system_parameters = a.short_sysparam;
  model.autonomous().buffer().preload(a.tag_buffer, sim::kClockStart);
  model.autonomous().set_trigger_every(static_cast<std::uint32_t>(a.trigger_every));
  return true;
}

// Copies the serving options across. It returns false only for a USB fault that does not parse,
// with the reason in error.
bool server_options(const Arguments& a, sim::ServerOptions* options, std::string* error) {
  options->pty = a.pty;
  options->link = a.link;
  options->usb = a.usb;
  options->usb_count = a.usb_count;
  // Left alone when TCP was not asked for. Otherwise the port check has kept the value within 0 to
  // 65535, so the cast loses nothing.
  if (a.tcp >= 0) options->tcp = static_cast<std::uint16_t>(a.tcp);
  options->tcp_host = a.tcp_host;
  for (const std::string& text : a.usb_faults) {
    std::uint32_t code = 0;
    sim::UsbFault fault;
    if (!sim::parse_usb_fault(text, &code, &fault, error)) return false;
    options->usb_faults[code] = fault;
  }
  return true;
}

// A signal handler receives only the signal number, so it reaches the server through this pointer.
// It is set by install_signals and null again once run() has returned.
sim::SimServer* running = nullptr;
// A reset (SIGUSR1) restores the committed calibration values before the
// next request is answered, as a power cycle of a reader does.
sim::ReaderModel* resettable = nullptr;

// Asks the server to stop and returns; serve() then leaves run() and the program ends by the
// normal path, with destructors run.
void on_signal(int) {
  if (running != nullptr) running->stop();
}

// Only raises the model's atomic flag. The reset hooks are arbitrary functions and do not belong
// in a signal handler, so ReaderModel::answer runs them later.
void on_reset_signal(int) {
  if (resettable != nullptr) resettable->request_reset();
}

void install_signals(sim::SimServer& server, sim::ReaderModel& model) {
  // The pointer is set before the handler is installed, so that a signal arriving right after
  // sigaction finds its server. The same order holds for resettable below.
  running = &server;
  struct sigaction action {};
  action.sa_handler = on_signal;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  resettable = &model;
  struct sigaction reset_action {};
  reset_action.sa_handler = on_reset_signal;
  sigaction(SIGUSR1, &reset_action, nullptr);
  // A client that goes away mid-reply is dropped, never fatal.
  signal(SIGPIPE, SIG_IGN);
}

// Prints where the reader is served, then "ready", which the tests and the
// CLI's demo wait for; serves until a signal stops it.
int serve(const Arguments& a, sim::ReaderModel& model, sim::ServerOptions options) {
  // Declared before the server so that it is destroyed after it: the on_turn hook keeps a
  // reference to it.
  sim::FieldControl control;
  std::string error;
  if (a.control_port >= 0) {
    if (!control.open(static_cast<std::uint16_t>(a.control_port), &error)) {
      std::cerr << "quorlin-sim: " << error << "\n";
      return kExitCannotServe;
    }
    // Must be in place before the server is built from these options.
    options.on_turn = [&control](sim::ReaderModel& m) { control.apply(m.field()); };
  }
  sim::SimServer server(model, options);
  // Everything is opened before the signal handlers go in and before a line is printed, so a
  // failure leaves stdout empty.
  if (!server.open(&error)) {
    std::cerr << "quorlin-sim: " << error << "\n";
    return kExitCannotServe;
  }
  install_signals(server, model);
  if (a.pty) std::printf("pty %s\n", server.pty_path().c_str());
  // Prints the port the server reports, not the argument, because --tcp 0 leaves the choice to the
  // system and a client needs the real number.
  if (a.tcp >= 0) std::printf("tcp %u\n", server.tcp_port());
  for (const std::string& path : server.usb_paths()) std::printf("usb %s\n", path.c_str());
  if (a.control_port >= 0) std::printf("control %u\n", control.port());
  std::printf("ready\n");
  // stdout to a pipe is fully buffered. Without the flush a process waiting for "ready" would see
  // nothing while run() blocks.
  std::fflush(stdout);
  server.run();
  // The server is destroyed when this function returns, and a late signal must not reach it.
  running = nullptr;
  return 0;
}

}  // namespace

// Builds in order of dependence: arguments, field, model, settings, replay, then serving. Whatever
// fails before serve() gives kExitUsage with one line on stderr.
int main(int argc, char** argv) {
  Arguments arguments;
  if (const std::optional<int> exit_code = parse(argc, argv, &arguments)) return *exit_code;
  sim::ReaderConfig config;
  // The option's range of 0 to 255 makes the cast exact. The configuration is finished before the
  // model is built, because the model takes its own copy.
  config.address = static_cast<std::uint8_t>(arguments.address);
  config.calibration_ms = arguments.calibration_ms;
  sim::TagField field;
  std::string error;
  if (!build_field(arguments, &field, &error)) {
    std::cerr << "quorlin-sim: " << error << "\n";
    return kExitUsage;
  }
  sim::ReaderModel model(config, std::move(field));
  sim::ServerOptions options;
  if (!configure(arguments, model, &error) || !server_options(arguments, &options, &error)) {
    std::cerr << "quorlin-sim: " << error << "\n";
    return kExitUsage;
  }
  // Lives in main because the model keeps only a pointer to it, which has to stay valid until
  // serve() returns.
  sim::Replay replay;
  if (!arguments.replay.empty()) {
    if (!replay.load_file(arguments.replay, arguments.replay_fast, &error)) {
      std::cerr << "quorlin-sim: replay: " << error << "\n";
      return kExitUsage;
    }
    model.set_replay(&replay);
  }
  return serve(arguments, model, options);
}

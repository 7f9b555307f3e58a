// quorlin-sim: a simulated reader on a pty and/or a loopback TCP port.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/common/hex.h"
#include "tools/sim/field_control.h"
#include "tools/sim/reader_state.h"
#include "tools/sim/sim_server.h"

namespace {

// Bad arguments or a bad scenario: the message names the field.
constexpr int kExitUsage = 2;
// The library opens TCP port numbers 1024 to 65535 only.
constexpr int kFirstTcpPort = 1024;
constexpr int kLastTcpPort = 65535;

quorlin::sim::SimServer* running = nullptr;

CLI::Validator tcp_port_check() {
  return CLI::Validator(
      [](const std::string& text) -> std::string {
        char* end = nullptr;
        const long port = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || *end != '\0' ||
            (port != 0 && (port < kFirstTcpPort || port > kLastTcpPort))) {
          return "the library opens TCP ports 1024 to 65535 (0 takes a free one)";
        }
        return {};
      },
      "PORT");
}

void on_signal(int) {
  if (running != nullptr) running->stop();
}

// Calibration: SIGUSR1 resets the reader, which restores its committed
// calibration values before it answers the next request.
quorlin::sim::ReaderModel* resettable = nullptr;

void on_reset_signal(int) {
  if (resettable != nullptr) resettable->request_reset();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Simulated reader for the Quorlin library"};
  bool pty = false;
  std::string link;
  int tcp = -1;
  int address = 0;
  std::vector<std::string> faults;
  std::string scenario;
  std::string usb;
  int usb_count = 1;
  std::vector<std::string> usb_faults;
  int generated = -1;
  std::uint32_t calibration_ms = quorlin::sim::ReaderConfig{}.calibration_ms;
  app.add_flag("--pty", pty, "Serve a pty and print its path");
  app.add_option("--link", link, "Also make a symlink to the pty at PATH");
  app.add_option("--tcp", tcp, "Serve TCP on 127.0.0.1:PORT (0: any free port; else 1024 to 65535)")
      ->check(tcp_port_check());
  app.add_option("--address", address, "The reader's bus address")->check(CLI::Range(0, 255));
  app.add_option(
      "--fault", faults,
      "CMD:key=value,... (delay, pieces, gap, crc, recmd, status, address, extra, prefix, "
      "silent, skip, times)");
  auto* scenario_option =
      app.add_option("--scenario", scenario, "JSON file of the tags in the field")
          ->check(CLI::ExistingFile);
  app.add_option("--tags", generated, "A field of N generated tags")
      ->check(CLI::Range(0, 5000))
      ->excludes(scenario_option);
  app.add_option("--usb", usb, "Publish readers over the USB driver stand-in in DIR");
  app.add_option("--usb-count", usb_count, "Readers to publish there")->check(CLI::Range(1, 20));
  app.add_option("--usb-fault", usb_faults,
                 "KIND:late=MS or KIND:drop (KIND: write, read, query, open), skip=N, times=N");
  app.add_option("--calibration-ms", calibration_ms,
                 "Time an automatic calibration (AutoTable, AutoOffset) takes")
      ->check(CLI::Range(0, 60000));
  // Reader configuration.
  std::string state;
  std::string serial_guard;
  app.add_option("--state", state, "Keep the reader's settings in this JSON file");
  app.add_option("--serial-guard", serial_guard,
                 "The two guard bytes a new serial number must come behind (HEX4)")
      ->check([](const std::string& text) {
        std::vector<std::uint8_t> bytes;
        return quorlin::tools::parse_hex(text, &bytes) && bytes.size() == 2
                   ? std::string()
                   : std::string("expected two hex bytes, for example 5AA5");
      });
  bool short_sysparam = false;
  int tag_buffer = 0;
  int trigger_every = 0;
  app.add_flag("--short-sysparam", short_sysparam,
               "Answer the system parameters in the short form (Len 0x2F)");
  app.add_option("--tag-buffer", tag_buffer, "Preload the tag-record buffer with N records")
      ->check(CLI::Range(0, 5000));
  app.add_option("--trigger-every", trigger_every,
                 "In trigger mode, fire the trigger input every MS ms")
      ->check(CLI::Range(0, 3600000));
  int control_port = -1;
  app.add_option("--control", control_port,
                 "Change the field while running: add/remove tags on 127.0.0.1:PORT (0: any)")
      ->check(CLI::Range(0, 65535));
  app.set_version_flag("--version", std::string("quorlin-sim ") + QUORLIN_SIM_VERSION);
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? 0 : kExitUsage;
  }
  if (!link.empty()) pty = true;
  if (!pty && tcp < 0 && usb.empty()) {
    std::cerr << "quorlin-sim: give --pty, --tcp PORT and/or --usb DIR\n";
    return kExitUsage;
  }

  quorlin::sim::ReaderConfig config;
  config.address = static_cast<std::uint8_t>(address);
  config.calibration_ms = calibration_ms;
  quorlin::sim::TagField field = quorlin::sim::TagField::standard();
  if (generated >= 0) field = quorlin::sim::TagField::generated(generated);
  std::string load_error;
  if (!scenario.empty() && !quorlin::sim::TagField::load(scenario, &field, &load_error)) {
    std::cerr << "quorlin-sim: " << load_error << "\n";
    return kExitUsage;
  }
  quorlin::sim::ReaderModel model(config, std::move(field));
  for (const std::string& text : faults) {
    std::uint8_t command = 0;
    quorlin::sim::Fault fault;
    std::string error;
    if (!quorlin::sim::parse_fault(text, &command, &fault, &error)) {
      std::cerr << "quorlin-sim: " << error << "\n";
      return kExitUsage;
    }
    model.set_fault(command, fault);
  }

  // Reader configuration: a state file replaces what the options set.
  if (!serial_guard.empty()) {
    std::vector<std::uint8_t> bytes;
    (void)quorlin::tools::parse_hex(serial_guard, &bytes);
    model.settings().serial_guard = {bytes[0], bytes[1]};
  }
  if (!state.empty()) {
    std::string error;
    if (!quorlin::sim::load_state(model, state, &error)) {
      std::cerr << "quorlin-sim: " << error << "\n";
      return 2;
    }
  }
  model.settings().short_system_parameters = short_sysparam;
  model.autonomous().buffer().preload(tag_buffer, quorlin::sim::kClockStart);
  model.autonomous().set_trigger_every(static_cast<std::uint32_t>(trigger_every));

  quorlin::sim::ServerOptions options;
  options.pty = pty;
  options.link = link;
  options.usb = usb;
  options.usb_count = usb_count;
  if (tcp >= 0) options.tcp = static_cast<std::uint16_t>(tcp);
  for (const std::string& text : usb_faults) {
    std::uint32_t code = 0;
    quorlin::sim::UsbFault fault;
    std::string error;
    if (!quorlin::sim::parse_usb_fault(text, &code, &fault, &error)) {
      std::cerr << "quorlin-sim: " << error << "\n";
      return kExitUsage;
    }
    options.usb_faults[code] = fault;
  }
  quorlin::sim::FieldControl control;
  if (control_port >= 0) {
    std::string control_error;
    if (!control.open(static_cast<std::uint16_t>(control_port), &control_error)) {
      std::cerr << "quorlin-sim: " << control_error << "\n";
      return 1;
    }
    options.before_turn = [&control](quorlin::sim::ReaderModel& m) { control.apply(m.field()); };
  }
  quorlin::sim::SimServer server(model, options);
  std::string error;
  if (!server.open(&error)) {
    std::cerr << "quorlin-sim: " << error << "\n";
    return 1;
  }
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
  if (pty) std::printf("pty %s\n", server.pty_path().c_str());
  if (tcp >= 0) std::printf("tcp %u\n", server.tcp_port());
  for (const std::string& path : server.usb_paths()) std::printf("usb %s\n", path.c_str());
  if (control_port >= 0) std::printf("control %u\n", control.port());
  std::printf("ready\n");
  std::fflush(stdout);
  server.run();
  running = nullptr;
  return 0;
}

// quorlin-gateway: keeps a fleet of readers running and reports their tags,
// arrivals and departures, as configured in one TOML file.
#include <signal.h>

#include <CLI/CLI.hpp>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tools/common/cli_docs.h"
#include "tools/gateway/capture_file.h"
#include "tools/gateway/config_parse.h"
#include "tools/gateway/fleet.h"
#include "tools/gateway/log.h"
#include "tools/gateway/outputs.h"

namespace {

using quorlin::gateway::LogLevel;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
// A bad command line or configuration: nothing was started.
constexpr int kExitUsage = 2;

// The man page beyond the options.
const std::vector<quorlin::tools::ManSection> kManSections{
    {"DESCRIPTION",
     "quorlin-gateway keeps the readers of its configuration file running and reports their "
     "tags: arrivals and departures rather than raw reads, each reader's state and a "
     "heartbeat, as one JSON object per line on stdout and to an MQTT broker, as the file "
     "says. A lost reader is reopened after a back-off. SIGHUP reads the file again and "
     "restarts only the readers that changed; SIGTERM and SIGINT stop it within the file's "
     "stop_bound."},
    {"FILES",
     "  share/doc/quorlin-gateway/gateway.example.toml  every key of the configuration, with "
     "its default"},
    {"EXIT STATUS",
     "  0  stopped by a signal, or --check found the file good\n"
     "  1  an output could not be started\n"
     "  2  the command line or the configuration does not parse: nothing was started"},
    {"SEE ALSO", "quorlin(1), quorlin-sim(1)"}};

bool report_errors(const quorlin::gateway::ParsedConfig& parsed) {
  for (const std::string& error : parsed.errors)
    std::fprintf(stderr, "quorlin-gateway: %s\n", error.c_str());
  return parsed.errors.empty();
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Keeps readers running and reports their tags"};
  std::string config_path;
  bool check_only = false;
  std::string log_level = "info";
  app.add_option("--config", config_path, "The TOML configuration file")->required();
  app.add_flag("--check", check_only, "Check the configuration file and exit");
  app.add_option("--log-level", log_level, "debug, info, warning or error")
      ->check(CLI::IsMember({"debug", "info", "warning", "error"}));
  app.set_version_flag("--version", std::string("quorlin-gateway ") + QUORLIN_GATEWAY_VERSION +
                                        " (library " + GetLibraryVersion() + ")");
  if (const auto generated = quorlin::tools::generate_docs(
          argc, argv, app, "quorlin-gateway", QUORLIN_GATEWAY_VERSION, kManSections, false)) {
    return *generated;
  }
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& error) {
    return app.exit(error) == 0 ? kExitOk : kExitUsage;
  }
  quorlin::gateway::set_log_level(*quorlin::gateway::parse_log_level(log_level));

  quorlin::gateway::ParsedConfig parsed = quorlin::gateway::load_config(config_path);
  if (!report_errors(parsed)) return kExitUsage;
  if (check_only) {
    std::printf("%s: %zu readers, configuration good\n", config_path.c_str(),
                parsed.config->readers.size());
    return kExitOk;
  }
  const quorlin::gateway::GatewayConfig& config = *parsed.config;
  if (!config.usb_driver_dir.empty() &&
      SetUsbDriverDirectory(config.usb_driver_dir.c_str()) != ResultOk) {
    std::fprintf(stderr, "quorlin-gateway: gateway.usb_driver_dir: too long for a socket path\n");
    return kExitUsage;
  }

  // The signals come to this thread alone, by sigwait; every thread started
  // from here on has them blocked.
  sigset_t signals;
  sigemptyset(&signals);
  for (const int number : {SIGTERM, SIGINT, SIGHUP}) sigaddset(&signals, number);
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  // The state file (if any) outlives the outputs and the fleet that use it.
  quorlin::gateway::StateStore store(config.store);
  if (!store.problem().empty()) quorlin::gateway::log(LogLevel::kError, store.problem());
  std::string error;
  std::vector<std::unique_ptr<quorlin::gateway::Output>> outputs =
      quorlin::gateway::make_outputs(config, &store, &error);
  if (outputs.empty()) {
    std::fprintf(stderr, "quorlin-gateway: %s\n", error.c_str());
    return kExitFailed;
  }
  // Started before the fleet, so that it holds each link from its open.
  quorlin::gateway::CaptureFile capture;
  if (!capture.use(config.capture, &error)) {
    std::fprintf(stderr, "quorlin-gateway: %s\n", error.c_str());
    return kExitFailed;
  }
  quorlin::gateway::Fleet fleet(config, std::move(outputs), &store);
  fleet.start();
  quorlin::gateway::log(LogLevel::kInfo,
                        "started with " + std::to_string(config.readers.size()) + " readers");
  for (;;) {
    int number = 0;
    if (sigwait(&signals, &number) != 0) continue;
    if (number != SIGHUP) break;
    quorlin::gateway::ParsedConfig next = quorlin::gateway::load_config(config_path);
    if (!next.config) {
      for (const std::string& line : next.errors) {
        quorlin::gateway::log(LogLevel::kError, "reload refused: " + line);
      }
      continue;
    }
    if (!capture.use(next.config->capture, &error)) {
      quorlin::gateway::log(LogLevel::kError, error);
    }
    fleet.reload(*next.config);
  }
  quorlin::gateway::log(LogLevel::kInfo, "stopping");
  fleet.stop();
  capture.stop();
  quorlin::gateway::log(LogLevel::kInfo, "stopped");
  if (!fleet.clean()) {
    // A worker still in a library call holds the fleet: end here, with
    // everything the outputs had already delivered and the state written.
    store.flush();
    std::fflush(nullptr);
    std::_Exit(kExitOk);
  }
  return kExitOk;
}

/*
 * Builds the enabled outputs, stdout before MQTT, and gives the caller either the full list or an
 * empty one with *error set.
 */
#include "tools/gateway/outputs.h"

#include <cstdio>

#include "tools/gateway/log.h"
#include "tools/gateway/mqtt_output.h"
#include "tools/gateway/stdout_output.h"

namespace quorlin::gateway {
namespace {

// Lines waiting for a slow stdout before the oldest are dropped.
constexpr std::size_t kStdoutBound = 100000;

}  // namespace

std::vector<std::unique_ptr<Output>> make_outputs(const GatewayConfig& config, StateStore* store,
                                                  std::string* error) {
  std::vector<std::unique_ptr<Output>> outputs;
  if (config.stdout_output.enabled)
    outputs.push_back(std::make_unique<StdoutOutput>(stdout, kStdoutBound));
  if (config.mqtt.enabled) {
    // Turns the MQTT output's textual level into a LogLevel; a level that does not parse is logged
    // as info.
    const LogSink log_line = [](std::string_view level, std::string_view line) {
      const std::optional<LogLevel> parsed = parse_log_level(level);
      log(parsed.value_or(LogLevel::kInfo), std::string(line));
    };
    MqttOutput::Made made = MqttOutput::make(config.mqtt, config.name, log_line, store);
    if (!made.output) {
      *error = made.error;
      // A failed MQTT output also discards the stdout output made above, so the caller never gets
      // just a part of what was configured.
      return {};
    }
    if (store != nullptr) made.output->set_state_problem(store->problem());
    outputs.push_back(std::move(made.output));
  }
  if (outputs.empty()) *error = "no output is enabled";
  return outputs;
}

}  // namespace quorlin::gateway

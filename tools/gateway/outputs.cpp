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

std::vector<std::unique_ptr<Output>> make_outputs(const GatewayConfig& config, std::string* error) {
  std::vector<std::unique_ptr<Output>> outputs;
  if (config.stdout_output.enabled)
    outputs.push_back(std::make_unique<StdoutOutput>(stdout, kStdoutBound));
  if (config.mqtt.enabled) {
    const auto to_log = [](std::string_view level, std::string_view line) {
      log(parse_log_level(level).value_or(LogLevel::kInfo), "mqtt: " + std::string(line));
    };
    MqttOutput::Made made = MqttOutput::make(config.mqtt, config.name, to_log, nullptr);
    if (!made.output) {
      *error = "output.mqtt: " + made.error;
      return {};
    }
    outputs.push_back(std::move(made.output));
  }
  if (outputs.empty()) *error = "no output is enabled";
  return outputs;
}

}  // namespace quorlin::gateway

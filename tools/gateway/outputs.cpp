#include "tools/gateway/outputs.h"

#include <cstdio>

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
  // The MQTT output joins here.
  if (outputs.empty()) *error = "no output is enabled";
  return outputs;
}

}  // namespace quorlin::gateway

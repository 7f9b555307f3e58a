// The outputs the configuration names, made in one place: a new output is
// a file of its own and a line here.
#ifndef QUORLIN_TOOLS_GATEWAY_OUTPUTS_H_
#define QUORLIN_TOOLS_GATEWAY_OUTPUTS_H_

#include <memory>
#include <string>
#include <vector>

#include "tools/gateway/config.h"
#include "tools/gateway/output.h"
#include "tools/gateway/store.h"

namespace quorlin::gateway {

// Every output configured; empty with *error set when one cannot be made.
// The MQTT output keeps what the broker has not acknowledged in the store.
std::vector<std::unique_ptr<Output>> make_outputs(const GatewayConfig& config, StateStore* store,
                                                  std::string* error);

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_OUTPUTS_H_

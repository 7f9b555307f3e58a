// The address of a gateway's web face as the quorlin tool takes it.
#ifndef QUORLIN_TOOLS_CLI_GATEWAY_URL_H_
#define QUORLIN_TOOLS_CLI_GATEWAY_URL_H_

#include <optional>
#include <string>

namespace quorlin::cli {

// A URL taken apart: http or https, a host, a port.
struct GatewayUrl {
  bool tls = false;
  std::string host;
  int port = 0;
};
// Nothing for anything but scheme://host[:port] with an optional "/".
std::optional<GatewayUrl> parse_gateway_url(const std::string& text);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_GATEWAY_URL_H_

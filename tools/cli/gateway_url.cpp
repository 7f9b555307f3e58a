/*
 * Takes a gateway address apart with one pattern, fills in the scheme's usual port when none is
 * given and refuses a port out of range.
 */
#include "tools/cli/gateway_url.h"

#include <regex>

namespace quorlin::cli {
namespace {

constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;
constexpr int kMaxPort = 65535;

}  // namespace

std::optional<GatewayUrl> parse_gateway_url(const std::string& text) {
  static const std::regex form(
      R"(^(https?)://(\[[0-9A-Fa-f:.]+\]|[A-Za-z0-9.-]+)(?::(\d{1,5}))?/?$)");
  std::smatch match;
  if (!std::regex_match(text, match, form)) return std::nullopt;
  GatewayUrl url;
  url.tls = match[1] == "https";
  url.host = match[2];
  // The brackets of an IPv6 host are dropped: [::1] becomes ::1.
  if (url.host.front() == '[') url.host = url.host.substr(1, url.host.size() - 2);
  url.port = url.tls ? kHttpsPort : kHttpPort;
  if (match[3].matched) {
    url.port = std::stoi(match[3]);
    // Five digits can still be too many: 99999 matches the pattern.
    if (url.port < 1 || url.port > kMaxPort) return std::nullopt;
  }
  return url;
}

}  // namespace quorlin::cli

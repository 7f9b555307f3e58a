// quorlin gateway: a client of a running quorlin-gateway's web API, for
// scripts. The token comes from a file or the environment, never from the
// command line, and is never printed.
#ifndef QUORLIN_TOOLS_CLI_GATEWAY_CLIENT_H_
#define QUORLIN_TOOLS_CLI_GATEWAY_CLIENT_H_

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "tools/cli/gateway_url.h"

namespace httplib {
class Client;
}

namespace quorlin::cli {

// The environment variables the verbs read.
inline constexpr const char* kGatewayUrlVariable = "QUORLIN_GATEWAY_URL";
inline constexpr const char* kGatewayTokenVariable = "QUORLIN_GATEWAY_TOKEN";
// Where a gateway's web face listens unless its file says otherwise.
inline constexpr const char* kDefaultGatewayUrl = "http://127.0.0.1:8080";

struct GatewayOptions {
  std::string url;         // empty: $QUORLIN_GATEWAY_URL, then kDefaultGatewayUrl
  std::string token_file;  // empty: $QUORLIN_GATEWAY_TOKEN
  std::string ca_file;     // for https with a CA of one's own
  int timeout_s = 10;
};

// The token: the first line of the file, its blanks trimmed; nothing with
// *error naming the file (never its content) for a missing or empty one.
std::optional<std::string> read_token_file(const std::string& path, std::string* error);

// One answer of the API: its status and its body, or the failure to get one.
struct GatewayAnswer {
  int status = 0;  // 0: no answer at all
  std::string body;
  std::string error;  // why there was no answer
};

class GatewayClient {
 public:
  // Nothing, with *error set, for a bad URL or no token.
  static std::unique_ptr<GatewayClient> connect(const GatewayOptions& options, std::string* error);
  ~GatewayClient();

  GatewayAnswer get(const std::string& path);
  // An event stream: on_text gets each piece as it comes; returning false
  // ends the stream. Headers: Last-Event-ID when after is not empty.
  GatewayAnswer stream(const std::string& path, const std::string& after,
                       const std::function<bool(const std::string&)>& on_text);

 private:
  explicit GatewayClient(std::unique_ptr<httplib::Client> client);
  std::unique_ptr<httplib::Client> client_;
};

// A failed answer as one line: "401: the token was refused", or the API's
// error body's text.
std::string describe_failure(const GatewayAnswer& answer);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_GATEWAY_CLIENT_H_

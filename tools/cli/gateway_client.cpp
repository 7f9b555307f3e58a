/*
 * Fetches from a gateway over HTTP or HTTPS with a bearer token. connect settles the URL, the
 * token and the timeouts before a request is made, and returns null with a text in *error when the
 * URL or the token will not do. get takes a whole answer, while stream passes a 200 body on piece
 * by piece. Both report in a GatewayAnswer, where a status of 0 stands for no HTTP answer, and
 * describe_failure words it for people.
 */
#include "tools/cli/gateway_client.h"

#include <httplib.h>

#include <cstdlib>
#include <fstream>

#include "tools/cli/trimmed.h"

namespace quorlin::cli {
namespace {

constexpr int kUnauthorized = 401;
constexpr int kForbidden = 403;
// How long an event stream may be silent: the gateway sends a keep-alive
// every second, so this long without one means it has gone.
constexpr int kStreamSilenceS = 15;

// What went wrong on the way, as a person reads it.
std::string error_text(httplib::Error error) {
  switch (error) {
    case httplib::Error::Connection:
      return "cannot connect";
    case httplib::Error::ConnectionTimeout:
      return "no connection in time";
    case httplib::Error::Read:
      return "the connection broke or went silent";
    case httplib::Error::SSLConnection:
      return "the TLS handshake failed";
    case httplib::Error::SSLServerVerification:
      return "the gateway's certificate is not trusted";
    default:
      return httplib::to_string(error);
  }
}

}  // namespace

std::optional<std::string> read_token_file(const std::string& path, std::string* error) {
  std::ifstream file(path);
  if (!file) {
    *error = "cannot read the token file " + path;
    return std::nullopt;
  }
  // Later lines are ignored, and an empty file fails like a blank first line.
  std::string line;
  std::getline(file, line);
  const std::string token = trimmed(line);
  if (token.empty()) {
    *error = "the token file " + path + " holds no token on its first line";
    return std::nullopt;
  }
  return token;
}

GatewayClient::GatewayClient(std::unique_ptr<httplib::Client> client)
    : client_(std::move(client)) {}
// Stands here because destroying the unique_ptr needs the full httplib::Client type.
GatewayClient::~GatewayClient() = default;

std::unique_ptr<GatewayClient> GatewayClient::connect(const GatewayOptions& options,
                                                      std::string* error) {
  std::string url_text = options.url;
  if (url_text.empty()) {
    // options.url wins over the variable, and the variable over the default; set but empty counts
    // as unset.
    const char* from_environment = std::getenv(kGatewayUrlVariable);
    url_text = from_environment != nullptr && *from_environment != '\0' ? from_environment
                                                                        : kDefaultGatewayUrl;
  }
  const std::optional<GatewayUrl> url = parse_gateway_url(url_text);
  if (!url) {
    *error = "expected a URL of the form http[s]://host[:port], not " + url_text;
    return nullptr;
  }
  std::string token;
  if (!options.token_file.empty()) {
    // A named file that fails is an error; the environment is not tried instead.
    const std::optional<std::string> from_file = read_token_file(options.token_file, error);
    if (!from_file) return nullptr;
    token = *from_file;
  } else {
    const char* from_environment = std::getenv(kGatewayTokenVariable);
    token = from_environment != nullptr ? trimmed(from_environment) : "";
    if (token.empty()) {
      *error =
          std::string("give the token in a file (--token-file) or in $") + kGatewayTokenVariable;
      return nullptr;
    }
  }
  // A host with a colon in it is an IPv6 address and needs brackets, or its last group would read
  // as the port.
  const std::string scheme_host_port =
      std::string(url->tls ? "https://" : "http://") +
      (url->host.find(':') != std::string::npos ? "[" + url->host + "]" : url->host) + ":" +
      std::to_string(url->port);
  auto client = std::make_unique<httplib::Client>(scheme_host_port);
  if (!client->is_valid()) {
    *error = "cannot make a client for " + url_text;
    return nullptr;
  }
  // Sent with each request from here on, so get and stream add no token themselves.
  client->set_bearer_token_auth(token);
  client->set_connection_timeout(options.timeout_s, 0);
  client->set_read_timeout(options.timeout_s, 0);
  if (url->tls) {
    if (!options.ca_file.empty()) client->set_ca_cert_path(options.ca_file);
    client->enable_server_certificate_verification(true);
  }
  // The wiped copy: the client keeps its own.
  std::fill(token.begin(), token.end(), '\0');
  return std::unique_ptr<GatewayClient>(new GatewayClient(std::move(client)));
}

GatewayAnswer GatewayClient::get(const std::string& path) {
  GatewayAnswer answer;
  const httplib::Result result = client_->Get(path);
  // Empty only when the exchange itself failed; a 404 is a result, with its status and body.
  if (!result) {
    answer.error = error_text(result.error());
    return answer;
  }
  answer.status = result->status;
  answer.body = result->body;
  return answer;
}

GatewayAnswer GatewayClient::stream(const std::string& path, const std::string& after,
                                    const std::function<bool(const std::string&)>& on_text) {
  GatewayAnswer answer;
  httplib::Headers headers;
  if (!after.empty()) headers.emplace("Last-Event-ID", after);
  // The limit is on each wait for bytes, not on the whole stream, so keep-alives hold a quiet
  // stream open.
  client_->set_read_timeout(kStreamSilenceS, 0);
  bool stopped_by_us = false;
  const httplib::Result result = client_->Get(
      path, headers,
      [&](const httplib::Response& response) {
        // Runs before the body arrives, so the receiver below can tell events from an error body.
        answer.status = response.status;
        return true;
      },
      [&](const char* data, std::size_t size) {
        if (answer.status != 200) {
          answer.body.append(data, size);
          return true;
        }
        // Pieces are cut wherever the network cuts them, so an event can span two calls; false
        // from on_text ends the stream.
        if (!on_text(std::string(data, size))) {
          stopped_by_us = true;
          return false;
        }
        return true;
      });
  // Stopping from the callback makes httplib report a cancelled request, which is no failure here.
  if (!result && !stopped_by_us) answer.error = error_text(result.error());
  if (result) answer.status = result->status;
  return answer;
}

std::string describe_failure(const GatewayAnswer& answer) {
  if (answer.status == 0) return "no answer from the gateway (" + answer.error + ")";
  if (answer.status == kUnauthorized) return "401: the gateway refused the token";
  // With exceptions off, bad JSON gives a discarded value that fails is_object, so the text falls
  // back on the status.
  const nlohmann::json body = nlohmann::json::parse(answer.body, nullptr, false);
  std::string text = std::to_string(answer.status);
  if (body.is_object() && body.contains("error") && body["error"].is_string()) {
    text += ": " + body["error"].get<std::string>();
    // A 400 with error "bad value" and field "power" reads "400: bad value; power".
    for (const char* key : {"field", "expected", "reason"}) {
      if (body.contains(key) && body[key].is_string()) text += "; " + body[key].get<std::string>();
    }
  } else if (answer.status == kForbidden) {
    text += ": the token may not do this";
  }
  return text;
}

}  // namespace quorlin::cli

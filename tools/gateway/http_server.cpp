#include "tools/gateway/http_server.h"

#include <httplib.h>

#include <algorithm>
#include <regex>

#include "tools/gateway/http_reply.h"
#include "tools/gateway/http_routes.h"
#include "tools/gateway/log.h"

namespace quorlin::gateway {
namespace {

// What a read-only token may ask: GET, and the POSTs that only ask the
// reader and change neither it nor a tag (a one-shot inventory, a tag read).
bool changes_nothing(const httplib::Request& req) {
  static const std::regex kReads(R"(/api/v1/readers/[^/]+/(inventory|tags/[^/]+/read))");
  return req.method == "GET" || (req.method == "POST" && std::regex_match(req.path, kReads));
}

// "/" is public only as itself: as a folder it would be every path.
bool is_public(const std::vector<std::string>& paths, const std::string& path) {
  return std::any_of(paths.begin(), paths.end(), [&](const std::string& p) {
    return p == path || (p.size() > 1 && p.back() == '/' && path.compare(0, p.size(), p) == 0);
  });
}

}  // namespace

HttpFace::HttpFace(const GatewayConfig& config, TokenSet tokens, Fleet& fleet, EventRing& ring,
                   StateStore* store)
    : config_(config), tokens_(std::move(tokens)), fleet_(fleet), ring_(ring), store_(store) {}

HttpFace::~HttpFace() {
  stop();
}

bool HttpFace::start(std::string* error) {
  const HttpConfig& http = config_.http;
  if (!http.cert_file.empty()) {
    auto tls = std::make_unique<httplib::SSLServer>(http.cert_file.c_str(), http.key_file.c_str());
    if (!tls->is_valid()) {
      *error = "http: cannot use the certificate " + http.cert_file + " and key " + http.key_file;
      return false;
    }
    server_ = std::move(tls);
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  server_->new_task_queue = [] { return new httplib::ThreadPool(kHttpThreads); };
  server_->set_payload_max_length(http.body_limit);
  guard();
  HttpRoutes routes{*server_, config_, fleet_, ring_, store_, public_paths_, tokens_};
  add_health_routes(routes);
  add_reader_routes(routes);
  add_tag_routes(routes);
  add_event_routes(routes);
  add_dashboard_routes(routes);
  port_ = http.port == 0
              ? server_->bind_to_any_port(http.address.c_str())
              : (server_->bind_to_port(http.address.c_str(), http.port) ? http.port : -1);
  if (port_ < 0) {
    *error = "http: cannot listen on " + http.address + ":" + std::to_string(http.port);
    return false;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  log(LogLevel::kInfo, std::string("http: listening on ") +
                           (http.cert_file.empty() ? "http://" : "https://") + http.address + ":" +
                           std::to_string(port_));
  return true;
}

void HttpFace::stop() {
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

void HttpFace::guard() {
  httplib::Server& s = *server_;
  // The log line of a request: never its headers or body, which carry the
  // token and access passwords. A change to a reader or a tag is logged at
  // info, so that the log tells who changed what (by the token's line in
  // its file, never the token).
  s.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    const bool change = req.method != "OPTIONS" && !changes_nothing(req);
    std::string line = "http: " + req.method + " " + req.path + " " + std::to_string(res.status);
    if (change) {
      const TokenSet::Grant grant = tokens_.grant(req.get_header_value("Authorization"));
      if (grant.access != Access::kNone)
        line += " (token on line " + std::to_string(grant.line) + ")";
    }
    log(change ? LogLevel::kInfo : LogLevel::kDebug, line);
  });
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const std::vector<std::string>& origins = config_.http.cors_origins;
    const std::string origin = req.get_header_value("Origin");
    const bool cors =
        !origin.empty() && std::find(origins.begin(), origins.end(), origin) != origins.end();
    if (cors) {
      res.set_header("Access-Control-Allow-Origin", origin);
      res.set_header("Vary", "Origin");
    }
    if (req.method == "OPTIONS") {
      // A preflight carries no token; it is answered only for listed origins.
      res.status = cors ? kHttpNoContent : kHttpForbidden;
      if (cors) {
        res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT");
        res.set_header("Access-Control-Allow-Headers",
                       "Authorization, Content-Type, Last-Event-ID");
      }
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.method == "GET" && is_public(public_paths_, req.path))
      return httplib::Server::HandlerResponse::Unhandled;
    const Access access = tokens_.check(req.get_header_value("Authorization"));
    if (access == Access::kNone) {
      res.status = kHttpUnauthorized;
      res.set_header("WWW-Authenticate", "Bearer");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!changes_nothing(req) && access != Access::kReadWrite) {
      refuse(res, kHttpForbidden, "a read-write token is needed");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });
}

}  // namespace quorlin::gateway

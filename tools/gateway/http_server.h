// The gateway's web face: a REST API under /api/v1, a stream of tag
// events, Prometheus metrics and a health check, on cpp-httplib (TLS
// through OpenSSL when the file gives a certificate). Every request but
// /healthz (and the paths a route group names public) needs a bearer
// token; a change to a reader or a tag needs a read-write one. The routes are added
// group by group (http_routes.h), each from its own file.
#ifndef QUORLIN_TOOLS_GATEWAY_HTTP_SERVER_H_
#define QUORLIN_TOOLS_GATEWAY_HTTP_SERVER_H_

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tools/gateway/config.h"
#include "tools/gateway/fleet.h"
#include "tools/gateway/http_event_ring.h"
#include "tools/gateway/http_tokens.h"
#include "tools/gateway/store.h"

namespace httplib {
class Server;
}

namespace quorlin::gateway {

class HttpFace {
 public:
  // store may be null: no history.
  HttpFace(const GatewayConfig& config, TokenSet tokens, Fleet& fleet, EventRing& ring,
           StateStore* store);
  ~HttpFace();
  HttpFace(const HttpFace&) = delete;
  HttpFace& operator=(const HttpFace&) = delete;

  // Binds and starts serving on a thread of its own; false with *error set.
  bool start(std::string* error);
  int port() const { return port_; }
  void stop();

 private:
  // The request log, CORS, and the tokens every route but a public one needs.
  void guard();

  GatewayConfig config_;
  TokenSet tokens_;
  Fleet& fleet_;
  EventRing& ring_;
  StateStore* store_;
  std::vector<std::string> public_paths_;
  std::unique_ptr<httplib::Server> server_;
  int port_ = -1;
  std::thread thread_;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_HTTP_SERVER_H_

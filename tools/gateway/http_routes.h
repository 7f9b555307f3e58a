// The web face's routes, one file per group, each added to the server by
// its own function. A group that serves pages a browser loads before it has
// a token (the dashboard) names its paths public; every other path needs a
// bearer token, and a request that changes anything a read-write one.
#ifndef QUORLIN_TOOLS_GATEWAY_HTTP_ROUTES_H_
#define QUORLIN_TOOLS_GATEWAY_HTTP_ROUTES_H_

#include <string>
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

// Threads for requests. Each event stream holds one while it is open, so
// streams beyond kMaxEventStreams are refused (503) and the rest of the
// threads keep answering the API.
inline constexpr std::size_t kHttpThreads = 32;
inline constexpr int kMaxEventStreams = static_cast<int>(kHttpThreads) - 8;

// What a group of routes is given: the server to add them to and the
// gateway's parts they answer from.
struct HttpRoutes {
  httplib::Server& server;
  const GatewayConfig& config;
  Fleet& fleet;
  EventRing& ring;
  StateStore* store;  // null: no history
  // Paths served without a token: exact, or every path under one that ends
  // in '/'. /healthz is the only one of the API's own.
  std::vector<std::string>& public_paths;
  // The tokens, for a route that tells the caller what its own grants.
  const TokenSet& tokens;
};

// GET /healthz and /metrics.
void add_health_routes(HttpRoutes& routes);
// /api/v1/readers, one reader, its settings and a one-shot inventory.
void add_reader_routes(HttpRoutes& routes);
// /api/v1/readers/{name}/tags/{epc}/read, write, lock and kill.
void add_tag_routes(HttpRoutes& routes);
// /api/v1/tags, /api/v1/events and /api/v1/history.
void add_event_routes(HttpRoutes& routes);
// The dashboard's page and files (public) and /api/v1/access
// (http_dashboard.h).
void add_dashboard_routes(HttpRoutes& routes);

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_HTTP_ROUTES_H_

// The dashboard: plain HTML, CSS and JavaScript modules compiled into the
// program, served by the web face at / and /ui/. The files hold no secret
// and are served without a token; every call they make to the API carries
// the token the user typed, which the page keeps in the tab's session
// storage only.
#ifndef QUORLIN_TOOLS_GATEWAY_HTTP_DASHBOARD_H_
#define QUORLIN_TOOLS_GATEWAY_HTTP_DASHBOARD_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/gateway/http_tokens.h"

namespace quorlin::gateway {

// A file of the dashboard as the server sends it.
struct DashboardAsset {
  std::string_view body;
  const char* content_type;
};

// The dashboard's file at a request path ("/" is its page), or nothing.
std::optional<DashboardAsset> dashboard_asset(std::string_view path);

// The request paths of the dashboard's files ("/" and one under /ui/ for
// each), which need no token.
std::vector<std::string> dashboard_paths();

// What a token grants, as GET /api/v1/access answers it: "read-only",
// "read-write" or "none".
const char* access_name(Access access);

// add_dashboard_routes (http_routes.h) adds the files, names their paths
// public, and adds GET /api/v1/access (what the caller's token may do, and
// whether the gateway's file allows locks and kills, so that the page
// shows only what it may use).

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_HTTP_DASHBOARD_H_

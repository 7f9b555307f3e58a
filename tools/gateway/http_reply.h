// How the web face answers: JSON bodies, the refusals with the field a 400
// names, and the answer for a call on a reader's link that failed (503
// while the reader is offline, 502 with the library's text and code).
#ifndef QUORLIN_TOOLS_GATEWAY_HTTP_REPLY_H_
#define QUORLIN_TOOLS_GATEWAY_HTTP_REPLY_H_

#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "tools/gateway/fleet.h"
#include "tools/gateway/http_request.h"

namespace httplib {
struct Request;
struct Response;
}  // namespace httplib

namespace quorlin::gateway {

inline constexpr int kHttpOk = 200;
inline constexpr int kHttpNoContent = 204;
inline constexpr int kHttpBadRequest = 400;
inline constexpr int kHttpUnauthorized = 401;
inline constexpr int kHttpForbidden = 403;
inline constexpr int kHttpNotFound = 404;
inline constexpr int kHttpBadGateway = 502;
inline constexpr int kHttpUnavailable = 503;

void answer(httplib::Response& res, int status, const nlohmann::json& body);
void refuse(httplib::Response& res, int status, const std::string& error);
// 400 naming the field and what was expected of it.
void refuse(httplib::Response& res, const BadField& bad);

std::optional<ReaderView> find_reader(Fleet& fleet, const std::string& name);

// A call on a reader's link: it fills *out and returns a library result.
using LinkCall = std::function<int(int port, unsigned char* address, nlohmann::json* out)>;
// Runs call on the link of the reader that the path's first part names and
// answers: 200 with what it filled, 404 for an unknown reader, 503 while
// the reader is offline, 502 with the result's text and code (and what
// the call filled, such as a tag's own error code) otherwise.
void on_reader(Fleet& fleet, const httplib::Request& req, httplib::Response& res,
               const LinkCall& call);

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_HTTP_REPLY_H_

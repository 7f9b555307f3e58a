/*
 * Turns results into HTTP answers: both refusals and the link calls end in one function that sets
 * the status and the JSON body. A link call first finds the reader by name, then runs on its link,
 * and the library's result picks the status. The reader's state is read before the call, so a
 * failure is judged by how the link stood then.
 */
#include "tools/gateway/http_reply.h"

#include <httplib.h>

#include "api/quorlin.h"
#include "tools/gateway/event_json.h"
#include "tools/gateway/reader_link.h"

namespace quorlin::gateway {
namespace {

constexpr const char* kJson = "application/json";

}  // namespace

void answer(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  res.set_content(body.dump(), kJson);
}

void refuse(httplib::Response& res, int status, const std::string& error) {
  answer(res, status, {{"error", error}});
}

void refuse(httplib::Response& res, const BadField& bad) {
  answer(res, kHttpBadRequest,
         {{"error", "bad field"}, {"field", bad.field}, {"expected", bad.expected}});
}

std::optional<ReaderView> find_reader(Fleet& fleet, const std::string& name) {
  for (ReaderView& view : fleet.readers_now()) {
    if (view.config.name == name) return std::move(view);
  }
  return std::nullopt;
}

void on_reader(Fleet& fleet, const httplib::Request& req, httplib::Response& res,
               const LinkCall& call) {
  const std::optional<ReaderView> view = find_reader(fleet, req.matches[1]);
  if (!view) return refuse(res, kHttpNotFound, "no such reader");
  nlohmann::json out;
  // If the link never runs the call, this value remains and leads to the 503 below.
  int result = ResultPortInvalid;
  if (!fleet.on_link(
          view->config.name,
          [&](int port, unsigned char* address) { return call(port, address, &out); }, &result)) {
    return refuse(res, kHttpNotFound, "no such reader");
  }
  if (result == ResultOk) return answer(res, kHttpOk, out);
  if (result == ResultPortInvalid || view->status.state != ReaderState::kOnline) {
    return answer(res, kHttpUnavailable,
                  {{"error", "reader offline"},
                   {"state", state_name(view->status.state)},
                   {"reason", view->status.reason}});
  }
  // A failing call may have left out null, so an empty object takes its place; error and code are
  // set last and win over keys of the same name.
  nlohmann::json body = out.is_object() ? out : nlohmann::json::object();
  body["error"] = result_text(result);
  body["code"] = result;
  answer(res, kHttpBadGateway, body);
}

}  // namespace quorlin::gateway

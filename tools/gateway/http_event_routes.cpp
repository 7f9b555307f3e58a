// The presence table, the live stream of tag events and their history.
#include <httplib.h>

#include <atomic>
#include <memory>
#include <thread>

#include "tools/gateway/event_json.h"
#include "tools/gateway/http_reply.h"
#include "tools/gateway/http_routes.h"
#include "tools/gateway/http_tag_list.h"

namespace quorlin::gateway {
namespace {

using nlohmann::json;

// How long an event stream waits for an event before a keep-alive comment,
// which is also how soon it notices a client that has gone.
constexpr std::chrono::milliseconds kStreamBeat{1000};
constexpr std::size_t kStreamBatch = 512;
// A stream writes at most once in this long, so that a busy fleet costs
// each client a write per period rather than one per event, and the ring a
// wake-up of each client per period; an event waits for it at most this.
constexpr std::chrono::milliseconds kStreamCoalesce{10};

}  // namespace

void add_event_routes(HttpRoutes& routes) {
  httplib::Server& s = routes.server;

  s.Get("/api/v1/tags",
        [&fleet = routes.fleet](const httplib::Request& req, httplib::Response& res) {
          BadField bad;
          const QueryParams query(req.params.begin(), req.params.end());
          const std::optional<TagFilter> filter = parse_tag_filter(query, &bad);
          if (!filter) return refuse(res, bad);
          res.status = kHttpOk;
          res.set_content(tag_list_json(fleet.present_tags(), *filter), "application/json");
        });

  s.Get("/api/v1/history",
        [store = routes.store](const httplib::Request& req, httplib::Response& res) {
          BadField bad;
          const QueryParams query(req.params.begin(), req.params.end());
          const std::optional<HistoryQuery> q = parse_history_query(query, &bad);
          if (!q) return refuse(res, bad);
          if (store == nullptr)
            return refuse(res, kHttpNotFound, "no history: the gateway has no [store]");
          HistoryFilter filter{q->epc,       q->reader, q->zone, std::nullopt,
                               std::nullopt, q->offset, q->limit};
          if (q->since_ms) filter.since = TimePoint(std::chrono::milliseconds(*q->since_ms));
          if (q->until_ms) filter.until = TimePoint(std::chrono::milliseconds(*q->until_ms));
          store->flush();
          const HistoryPage page = store->history_page(filter);
          json events = json::array();
          for (const TagEvent& event : page.events) events.push_back(to_json(event));
          answer(res, kHttpOk, {{"total", page.total}, {"offset", q->offset}, {"events", events}});
        });

  // The streams open now, counted down when a stream's response goes.
  auto streams = std::make_shared<std::atomic<int>>(0);
  s.Get("/api/v1/events", [&ring = routes.ring, streams](const httplib::Request& req,
                                                         httplib::Response& res) {
    std::uint64_t after = ring.newest();
    if (req.has_header("Last-Event-ID")) {
      const std::optional<std::uint64_t> id = parse_event_id(req.get_header_value("Last-Event-ID"));
      if (!id) return refuse(res, {"Last-Event-ID", "a decimal event id"});
      after = *id;
    }
    if (++*streams > kMaxEventStreams) {
      --*streams;
      return refuse(res, kHttpUnavailable, "too many event streams open");
    }
    res.set_header("Cache-Control", "no-store");
    res.set_chunked_content_provider(
        "text/event-stream",
        [&ring, after, last_write = std::chrono::steady_clock::time_point{}](
            std::size_t, httplib::DataSink& sink) mutable {
          std::this_thread::sleep_until(last_write + kStreamCoalesce);
          const EventRing::Taken taken = ring.after(after, kStreamBatch, kStreamBeat);
          last_write = std::chrono::steady_clock::now();
          std::string text;
          if (taken.gap) {
            text += "event: gap\ndata: {\"after\":" + std::to_string(after) + "}\n\n";
          }
          for (const RingEvent& event : taken.events) {
            text +=
                "id: " + std::to_string(event.id) + "\nevent: tag\ndata: " + event.json + "\n\n";
            after = event.id;
          }
          if (text.empty()) text = ":\n\n";  // keep-alive; a gone client fails the write
          if (!sink.write(text.data(), text.size())) return false;
          if (taken.stopped) sink.done();
          return true;
        },
        [streams](bool) { --*streams; });
  });
}

}  // namespace quorlin::gateway

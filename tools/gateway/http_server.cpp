#include "tools/gateway/http_server.h"

#include <httplib.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "api/quorlin.h"
#include "tools/common/hex.h"
#include "tools/gateway/event_json.h"
#include "tools/gateway/http_dashboard.h"
#include "tools/gateway/http_request.h"
#include "tools/gateway/log.h"
#include "tools/gateway/reader_link.h"
#include "tools/gateway/tag_reads.h"

namespace quorlin::gateway {
namespace {

using nlohmann::json;

constexpr const char* kJson = "application/json";
constexpr int kOk = 200;
constexpr int kNoContent = 204;
constexpr int kBadRequest = 400;
constexpr int kUnauthorized = 401;
constexpr int kForbidden = 403;
constexpr int kNotFound = 404;
constexpr int kBadGateway = 502;
constexpr int kUnavailable = 503;
// Threads for requests; each event stream holds one while it is open.
constexpr std::size_t kThreads = 32;
// How long an event stream waits for an event before a keep-alive comment,
// which is also how soon it notices a client that has gone.
constexpr std::chrono::milliseconds kStreamBeat{1000};
constexpr std::size_t kStreamBatch = 512;
constexpr std::size_t kInventoryBufferSize = 6000;
constexpr int kInventoryDone = 1;
constexpr int kInventoryDoneAtLimit = 2;
constexpr std::size_t kReadBufferSize = 256;

void answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), kJson);
}
void refuse(httplib::Response& res, int status, const std::string& error) {
  answer(res, status, {{"error", error}});
}
void refuse(httplib::Response& res, const BadField& bad) {
  answer(res, kBadRequest,
         {{"error", "bad field"}, {"field", bad.field}, {"expected", bad.expected}});
}

json reader_json(const ReaderView& view) {
  json out = to_json(view.status);
  out["reader"] = view.config.name;
  out["zone"] = view.config.presence.zone.empty() ? json() : json(view.config.presence.zone);
  out["reads"] = view.reads;
  out["reads_per_second"] = view.reads_per_second;
  out["reconnects"] = view.reconnects;
  out["garbage_frames"] = view.garbage;
  return out;
}

json tag_json(const PresentTag& tag) {
  return {{"reader", tag.reader},
          {"zone", tag.zone.empty() ? json() : json(tag.zone)},
          {"epc", tag.epc},
          {"tid", tag.tid.empty() ? json() : json(tag.tid)},
          {"antenna", tag.antenna},
          {"first_seen", rfc3339(tag.first_seen)},
          {"last_seen", rfc3339(tag.last_seen)},
          {"count", tag.count}};
}

std::optional<ReaderView> find_reader(Fleet& fleet, const std::string& name) {
  for (ReaderView& view : fleet.readers_now()) {
    if (view.config.name == name) return std::move(view);
  }
  return std::nullopt;
}

// The answer for a library call's failure: 503 while the link is down,
// otherwise 502 with the library's text and code.
void library_failure(httplib::Response& res, const ReaderView& view, int result,
                     const json& detail) {
  if (result == ResultPortInvalid || view.status.state != ReaderState::kOnline) {
    answer(res, kUnavailable,
           {{"error", "reader offline"},
            {"state", state_name(view.status.state)},
            {"reason", view.status.reason}});
    return;
  }
  json body = detail.is_object() ? detail : json::object();
  body["error"] = result_text(result);
  body["code"] = result;
  answer(res, kBadGateway, body);
}

std::string prometheus_label(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == '"') out.push_back('\\');
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    out.push_back(c);
  }
  return out;
}

std::vector<std::uint8_t> bytes_of_hex(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

}  // namespace

HttpFace::HttpFace(const GatewayConfig& config, TokenSet tokens, Fleet& fleet, EventRing& ring,
                   StateStore* store)
    : config_(config.http),
      allow_lock_(config.allow_lock),
      allow_kill_(config.allow_kill),
      tokens_(std::move(tokens)),
      fleet_(fleet),
      ring_(ring),
      store_(store) {}

HttpFace::~HttpFace() {
  stop();
}

bool HttpFace::start(std::string* error) {
  if (!config_.cert_file.empty()) {
    auto tls =
        std::make_unique<httplib::SSLServer>(config_.cert_file.c_str(), config_.key_file.c_str());
    if (!tls->is_valid()) {
      *error =
          "http: cannot use the certificate " + config_.cert_file + " and key " + config_.key_file;
      return false;
    }
    server_ = std::move(tls);
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
  server_->new_task_queue = [] { return new httplib::ThreadPool(kThreads); };
  server_->set_payload_max_length(config_.body_limit);
  routes();
  port_ = config_.port == 0
              ? server_->bind_to_any_port(config_.address.c_str())
              : (server_->bind_to_port(config_.address.c_str(), config_.port) ? config_.port : -1);
  if (port_ < 0) {
    *error = "http: cannot listen on " + config_.address + ":" + std::to_string(config_.port);
    return false;
  }
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  log(LogLevel::kInfo, std::string("http: listening on ") +
                           (config_.cert_file.empty() ? "http://" : "https://") + config_.address +
                           ":" + std::to_string(port_));
  return true;
}

void HttpFace::stop() {
  if (server_) server_->stop();
  if (thread_.joinable()) thread_.join();
}

void HttpFace::routes() {
  httplib::Server& s = *server_;
  // The log line of a request: never its headers or body, which carry the
  // token and access passwords.
  s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
    log(LogLevel::kDebug,
        "http: " + req.method + " " + req.path + " " + std::to_string(res.status));
  });
  s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    const std::string origin = req.get_header_value("Origin");
    const bool cors = !origin.empty() &&
                      std::find(config_.cors_origins.begin(), config_.cors_origins.end(), origin) !=
                          config_.cors_origins.end();
    if (cors) {
      res.set_header("Access-Control-Allow-Origin", origin);
      res.set_header("Vary", "Origin");
    }
    if (req.method == "OPTIONS") {
      // A preflight carries no token; it is answered only for listed origins.
      res.status = cors ? kNoContent : kForbidden;
      if (cors) {
        res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT");
        res.set_header("Access-Control-Allow-Headers",
                       "Authorization, Content-Type, Last-Event-ID");
      }
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.path == "/healthz") return httplib::Server::HandlerResponse::Unhandled;
    if (req.method == "GET" && is_dashboard_path(req.path))
      return httplib::Server::HandlerResponse::Unhandled;
    const Access access = tokens_.check(req.get_header_value("Authorization"));
    if (access == Access::kNone) {
      res.status = kUnauthorized;
      res.set_header("WWW-Authenticate", "Bearer");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (req.method != "GET" && access != Access::kReadWrite) {
      refuse(res, kForbidden, "a read-write token is needed");
      return httplib::Server::HandlerResponse::Handled;
    }
    return httplib::Server::HandlerResponse::Unhandled;
  });

  s.Get("/healthz", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok\n", "text/plain");
  });

  add_dashboard(s, tokens_);

  s.Get("/api/v1/readers", [this](const httplib::Request&, httplib::Response& res) {
    json list = json::array();
    for (const ReaderView& view : fleet_.readers_now()) list.push_back(reader_json(view));
    answer(res, kOk, {{"readers", list}});
  });

  s.Get(R"(/api/v1/readers/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::optional<ReaderView> view = find_reader(fleet_, req.matches[1]);
    if (!view) return refuse(res, kNotFound, "no such reader");
    json out = reader_json(*view);
    json buckets = json::array();
    for (std::size_t i = 0; i < kLatencyBuckets; ++i) buckets.push_back(view->latency[i]);
    out["exchange_latency_buckets"] = buckets;
    answer(res, kOk, out);
  });

  s.Get("/api/v1/tags", [this](const httplib::Request& req, httplib::Response& res) {
    BadField bad;
    const QueryParams query(req.params.begin(), req.params.end());
    const std::optional<TagFilter> filter = parse_tag_filter(query, &bad);
    if (!filter) return refuse(res, bad);
    json list = json::array();
    for (const PresentTag& tag : fleet_.present_tags()) {
      if (filter->matches(tag)) list.push_back(tag_json(tag));
    }
    answer(res, kOk, {{"count", list.size()}, {"tags", list}});
  });

  s.Get("/api/v1/history", [this](const httplib::Request& req, httplib::Response& res) {
    BadField bad;
    const QueryParams query(req.params.begin(), req.params.end());
    const std::optional<HistoryQuery> q = parse_history_query(query, &bad);
    if (!q) return refuse(res, bad);
    if (store_ == nullptr) return refuse(res, kNotFound, "no history: the gateway has no [store]");
    const TimePoint since =
        q->since_ms ? TimePoint(std::chrono::milliseconds(*q->since_ms)) : TimePoint{};
    store_->flush();
    std::vector<json> matched;
    for (const TagEvent& event : store_->history(q->epc, since)) {
      if (q->until_ms && event.timestamp > TimePoint(std::chrono::milliseconds(*q->until_ms)))
        continue;
      if (!q->reader.empty() && event.reader != q->reader) continue;
      if (!q->zone.empty() && event.zone != q->zone) continue;
      matched.push_back(to_json(event));
    }
    json page = json::array();
    for (std::size_t i = q->offset; i < matched.size() && page.size() < q->limit; ++i)
      page.push_back(matched[i]);
    answer(res, kOk, {{"total", matched.size()}, {"offset", q->offset}, {"events", page}});
  });

  s.Get("/api/v1/events", [this](const httplib::Request& req, httplib::Response& res) {
    std::uint64_t after = ring_.newest();
    if (req.has_header("Last-Event-ID")) {
      const std::optional<std::uint64_t> id = parse_event_id(req.get_header_value("Last-Event-ID"));
      if (!id) return refuse(res, {"Last-Event-ID", "a decimal event id"});
      after = *id;
    }
    res.set_header("Cache-Control", "no-store");
    res.set_chunked_content_provider(
        "text/event-stream", [this, after](std::size_t, httplib::DataSink& sink) mutable {
          const EventRing::Taken taken = ring_.after(after, kStreamBatch, kStreamBeat);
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
          if (taken.stopped) {
            sink.done();
          }
          return true;
        });
  });

  s.Get("/metrics", [this](const httplib::Request&, httplib::Response& res) {
    std::ostringstream m;
    const std::vector<ReaderView> readers = fleet_.readers_now();
    m << "# TYPE quorlin_readers gauge\n";
    for (const ReaderState state :
         {ReaderState::kConnecting, ReaderState::kOnline, ReaderState::kOffline}) {
      const auto n = std::count_if(readers.begin(), readers.end(),
                                   [&](const ReaderView& v) { return v.status.state == state; });
      m << "quorlin_readers{state=\"" << state_name(state) << "\"} " << n << "\n";
    }
    m << "# TYPE quorlin_reads_total counter\n";
    for (const ReaderView& v : readers)
      m << "quorlin_reads_total{reader=\"" << prometheus_label(v.config.name) << "\"} " << v.reads
        << "\n";
    m << "# TYPE quorlin_reconnects_total counter\n";
    for (const ReaderView& v : readers)
      m << "quorlin_reconnects_total{reader=\"" << prometheus_label(v.config.name) << "\"} "
        << v.reconnects << "\n";
    m << "# TYPE quorlin_garbage_frames_total counter\n";
    for (const ReaderView& v : readers)
      m << "quorlin_garbage_frames_total{reader=\"" << prometheus_label(v.config.name) << "\"} "
        << v.garbage << "\n";
    const FleetTotals totals = fleet_.totals();
    m << "# TYPE quorlin_events_total counter\nquorlin_events_total " << ring_.total() << "\n";
    m << "# TYPE quorlin_queue_depth gauge\nquorlin_queue_depth " << totals.queue_depth << "\n";
    m << "# TYPE quorlin_dropped_events_total counter\nquorlin_dropped_events_total "
      << totals.dropped << "\n";
    m << "# TYPE quorlin_tags_present gauge\nquorlin_tags_present " << totals.present << "\n";
    m << "# TYPE quorlin_evicted_tags_total counter\nquorlin_evicted_tags_total " << totals.evicted
      << "\n";
    m << "# TYPE quorlin_exchange_seconds histogram\n";
    for (const ReaderView& v : readers) {
      const std::string label = "reader=\"" + prometheus_label(v.config.name) + "\"";
      std::uint64_t cumulative = 0;
      for (std::size_t i = 0; i < kLatencyBuckets; ++i) {
        cumulative += v.latency[i];
        std::ostringstream le;
        if (i < std::size(kLatencyBoundsMs)) {
          le << kLatencyBoundsMs[i] / 1000.0;
        } else {
          le << "+Inf";
        }
        m << "quorlin_exchange_seconds_bucket{" << label << ",le=\"" << le.str() << "\"} "
          << cumulative << "\n";
      }
      m << "quorlin_exchange_seconds_sum{" << label << "} "
        << static_cast<double>(v.latency_sum_us) / 1e6 << "\n";
      m << "quorlin_exchange_seconds_count{" << label << "} " << cumulative << "\n";
    }
    res.set_content(m.str(), "text/plain; version=0.0.4");
  });

  // Every call below runs on the reader's own link, beside its worker.
  const auto on_reader = [this](const httplib::Request& req, httplib::Response& res,
                                const std::function<int(int, unsigned char*, json*)>& call) {
    const std::optional<ReaderView> view = find_reader(fleet_, req.matches[1]);
    if (!view) return refuse(res, kNotFound, "no such reader");
    json out;
    int result = ResultPortInvalid;
    if (!fleet_.on_link(
            view->config.name,
            [&](int port, unsigned char* address) { return call(port, address, &out); }, &result)) {
      return refuse(res, kNotFound, "no such reader");
    }
    if (result != ResultOk) return library_failure(res, *view, result, out);
    answer(res, kOk, out);
  };

  s.Post(R"(/api/v1/readers/([^/]+)/inventory)", [on_reader](const httplib::Request& req,
                                                             httplib::Response& res) {
    BadField bad;
    const std::optional<InventoryRequest> request = parse_inventory(req.body, &bad);
    if (!request) return refuse(res, bad);
    on_reader(req, res, [&](int port, unsigned char* address, json* out) {
      std::vector<unsigned char> records(kInventoryBufferSize);
      unsigned char mask_address[2] = {};
      unsigned char mask_data[1] = {};
      unsigned char antenna = 0;
      int bytes = 0;
      int count = 0;
      const int result =
          Inventory_G2(address, static_cast<unsigned char>(request->q),
                       static_cast<unsigned char>(request->session), 0, mask_address, 0, mask_data,
                       0, 0, 0, 0, 0, 0, 0, 0, records.data(), &antenna, &bytes, &count, port);
      if (result != kInventoryDone && result != kInventoryDoneAtLimit) return result;
      const Records split = split_records(
          records.data(),
          std::min<std::size_t>(static_cast<std::size_t>(std::max(bytes, 0)), records.size()),
          antenna);
      json tags = json::array();
      for (const SeenTag& tag : split.tags)
        tags.push_back({{"epc", tag.epc}, {"antenna", tag.antenna}});
      *out = {{"tags", tags}};
      return static_cast<int>(ResultOk);
    });
  });

  s.Put(R"(/api/v1/readers/([^/]+)/settings)", [on_reader](const httplib::Request& req,
                                                           httplib::Response& res) {
    BadField bad;
    const std::optional<SettingsChange> change = parse_settings(req.body, &bad);
    if (!change) return refuse(res, bad);
    on_reader(req, res, [&](int port, unsigned char* address, json* out) {
      int result = ResultOk;
      const auto step = [&](bool wanted, const std::function<int()>& set) {
        if (wanted && result == ResultOk) result = set();
      };
      step(change->power.has_value(),
           [&] { return SetRfPower(address, static_cast<unsigned char>(*change->power), port); });
      step(change->region.has_value(),
           [&] { return SetRegion(address, (*change->region)[0], (*change->region)[1], port); });
      step(change->scan_time_ms.has_value(), [&] {
        return SetInventoryScanTime(address,
                                    static_cast<unsigned char>(*change->scan_time_ms / 100), port);
      });
      step(change->work_mode.has_value(), [&] {
        return SetWorkMode(address, static_cast<unsigned char>(*change->work_mode), port);
      });
      step(change->address.has_value(),
           [&] { return SetAddress(address, static_cast<unsigned char>(*change->address), port); });
      step(change->baud_code.has_value(), [&] {
        return SetBaudRate(address, static_cast<unsigned char>(*change->baud_code), port);
      });
      if (result != ResultOk) return result;
      // What the reader reports now, read back rather than assumed.
      unsigned char version[2] = {};
      unsigned char b[10] = {};
      result = GetReaderInformation(address, version, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5],
                                    &b[6], &b[7], &b[8], &b[9], port);
      if (result != ResultOk) return result;
      *out = {{"address", *address},
              {"version", std::to_string(version[0]) + "." + std::to_string(version[1])},
              {"scan_time_ms", b[5] * 100},
              {"information", tools::to_hex(version, 2, "") + tools::to_hex(b, sizeof b, "")}};
      return static_cast<int>(ResultOk);
    });
  });

  const auto tag_call = [this, on_reader](const httplib::Request& req, httplib::Response& res,
                                          bool write) {
    const std::optional<std::string> epc = parse_epc(req.matches[2].str());
    if (!epc) return refuse(res, {"epc", "hex of whole words"});
    BadField bad;
    const std::optional<TagAccess> access =
        write ? parse_tag_write(req.body, &bad) : parse_tag_read(req.body, &bad);
    if (!access) return refuse(res, bad);
    std::vector<unsigned char> epc_bytes = bytes_of_hex(*epc);
    on_reader(req, res, [&](int port, unsigned char* address, json* out) {
      unsigned char password[4];
      std::copy(access->password.begin(), access->password.end(), password);
      unsigned char mask_address[2] = {};
      unsigned char mask_data[1] = {};
      int tag_error = -1;
      const auto words = static_cast<unsigned char>(epc_bytes.size() / 2);
      if (write) {
        std::vector<unsigned char> data = access->words;
        const int result =
            WriteData_G2(address, epc_bytes.data(), static_cast<unsigned char>(access->word_count),
                         words, static_cast<unsigned char>(access->bank),
                         static_cast<unsigned char>(access->word_address), data.data(), password, 0,
                         mask_address, 0, mask_data, &tag_error, port);
        if (result == ResultOk) *out = {{"epc", *epc}, {"written_words", access->word_count}};
        if (result != ResultOk && tag_error >= 0) *out = {{"tag_error", tag_error}};
        return result;
      }
      std::vector<unsigned char> data(kReadBufferSize);
      const int result =
          ReadData_G2(address, epc_bytes.data(), words, static_cast<unsigned char>(access->bank),
                      static_cast<unsigned char>(access->word_address),
                      static_cast<unsigned char>(access->word_count), password, 0, mask_address, 0,
                      mask_data, data.data(), &tag_error, port);
      if (result == ResultOk) {
        *out = {{"epc", *epc},
                {"bank", access->bank},
                {"word_address", access->word_address},
                {"data",
                 tools::to_hex(data.data(), static_cast<std::size_t>(access->word_count) * 2, "")}};
      }
      return result;
    });
  };
  s.Post(R"(/api/v1/readers/([^/]+)/tags/([^/]+)/read)",
         [tag_call](const httplib::Request& req, httplib::Response& res) {
           tag_call(req, res, false);
         });
  s.Post(R"(/api/v1/readers/([^/]+)/tags/([^/]+)/write)",
         [tag_call](const httplib::Request& req, httplib::Response& res) {
           tag_call(req, res, true);
         });
  // Locks and kills change a tag for good: refused unless the file allows,
  // and not offered by this face yet even then.
  for (const auto& [verb, allowed] : {std::pair{"lock", allow_lock_}, {"kill", allow_kill_}}) {
    const std::string name = verb;
    const bool allow = allowed;
    s.Post("/api/v1/readers/([^/]+)/tags/([^/]+)/" + name,
           [name, allow](const httplib::Request&, httplib::Response& res) {
             if (!allow)
               return refuse(res, kForbidden, name + " is not allowed by the gateway's file");
             refuse(res, 501, name + " is not offered over HTTP yet");
           });
  }
}

}  // namespace quorlin::gateway

// GET /healthz, for load balancers and systemd, and GET /metrics in
// Prometheus' text format.
#include <httplib.h>

#include <algorithm>
#include <sstream>

#include "tools/gateway/event_json.h"
#include "tools/gateway/http_routes.h"

namespace quorlin::gateway {
namespace {

constexpr const char* kPrometheusText = "text/plain; version=0.0.4";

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

// One counter per reader.
void per_reader(std::ostringstream& m, const char* name, const std::vector<ReaderView>& readers,
                std::uint64_t ReaderView::*field) {
  m << "# TYPE " << name << " counter\n";
  for (const ReaderView& v : readers)
    m << name << "{reader=\"" << prometheus_label(v.config.name) << "\"} " << v.*field << "\n";
}

void latency_histogram(std::ostringstream& m, const std::vector<ReaderView>& readers) {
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
}

}  // namespace

void add_health_routes(HttpRoutes& routes) {
  routes.public_paths.push_back("/healthz");
  routes.server.Get("/healthz", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok\n", "text/plain");
  });

  routes.server.Get("/metrics", [&fleet = routes.fleet, &ring = routes.ring](
                                    const httplib::Request&, httplib::Response& res) {
    std::ostringstream m;
    const std::vector<ReaderView> readers = fleet.readers_now();
    m << "# TYPE quorlin_readers gauge\n";
    for (const ReaderState state :
         {ReaderState::kConnecting, ReaderState::kOnline, ReaderState::kOffline}) {
      const auto n = std::count_if(readers.begin(), readers.end(),
                                   [&](const ReaderView& v) { return v.status.state == state; });
      m << "quorlin_readers{state=\"" << state_name(state) << "\"} " << n << "\n";
    }
    per_reader(m, "quorlin_reads_total", readers, &ReaderView::reads);
    per_reader(m, "quorlin_reconnects_total", readers, &ReaderView::reconnects);
    per_reader(m, "quorlin_garbage_frames_total", readers, &ReaderView::garbage);
    const FleetTotals totals = fleet.totals();
    m << "# TYPE quorlin_events_total counter\nquorlin_events_total " << ring.total() << "\n";
    m << "# TYPE quorlin_queue_depth gauge\nquorlin_queue_depth " << totals.queue_depth << "\n";
    m << "# TYPE quorlin_dropped_events_total counter\nquorlin_dropped_events_total "
      << totals.dropped << "\n";
    m << "# TYPE quorlin_tags_present gauge\nquorlin_tags_present " << totals.present << "\n";
    m << "# TYPE quorlin_evicted_tags_total counter\nquorlin_evicted_tags_total " << totals.evicted
      << "\n";
    latency_histogram(m, readers);
    res.set_content(m.str(), kPrometheusText);
  });
}

}  // namespace quorlin::gateway

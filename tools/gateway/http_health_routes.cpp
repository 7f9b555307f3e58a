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

// A quote or backslash gets a backslash before it, and a line feed becomes the two characters \n,
// as the text format asks of label values. A reader named a"b comes out as a\"b. Left as it was,
// the quote would end the label early and spoil the scrape.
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

// A family's HELP and TYPE lines.
void family(std::ostringstream& m, const char* name, const char* type, const char* help) {
  m << "# HELP " << name << " " << help << "\n# TYPE " << name << " " << type << "\n";
}

// One value of the gateway's own.
void single(std::ostringstream& m, const char* name, const char* type, const char* help,
            std::uint64_t value) {
  family(m, name, type, help);
  m << name << " " << value << "\n";
}

// One counter per reader.
void per_reader(std::ostringstream& m, const char* name, const char* help,
                const std::vector<ReaderView>& readers, std::uint64_t ReaderView::*field) {
  // The heading stands before the loop because a family has one TYPE line however many samples
  // follow it. With no readers the heading goes out alone.
  family(m, name, "counter", help);
  for (const ReaderView& v : readers)
    m << name << "{reader=\"" << prometheus_label(v.config.name) << "\"} " << v.*field << "\n";
}

// Prometheus wants cumulative buckets, while v.latency counts each bucket apart, so a running sum
// is written: counts of 3, 2 and 0 go out as 3, 5 and 5. The sum starts again at zero for each
// reader.
void latency_histogram(std::ostringstream& m, const std::vector<ReaderView>& readers) {
  family(m, "quorlin_exchange_seconds", "histogram",
         "Time of each of the reader's inventory exchanges");
  for (const ReaderView& v : readers) {
    const std::string label = "reader=\"" + prometheus_label(v.config.name) + "\"";
    std::uint64_t cumulative = 0;
    for (std::size_t i = 0; i < kLatencyBuckets; ++i) {
      cumulative += v.latency[i];
      std::ostringstream le;
      // Bounds are held in milliseconds and written in seconds, so a bound of 250 reads 0.25. An
      // index past the last bound has no upper limit and gets +Inf.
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
    // After the last bucket the running sum is the number of exchanges, so the count agrees with
    // the +Inf bucket, as a histogram must.
    m << "quorlin_exchange_seconds_count{" << label << "} " << cumulative << "\n";
  }
}

}  // namespace

// Of the two paths, /healthz alone is added to public_paths. The metrics handler holds references
// to the fleet and the ring, so both must live as long as the server can call it.
void add_health_routes(HttpRoutes& routes) {
  routes.public_paths.push_back("/healthz");
  routes.server.Get("/healthz", [](const httplib::Request&, httplib::Response& res) {
    res.set_content("ok\n", "text/plain");
  });

  routes.server.Get("/metrics", [&fleet = routes.fleet, &ring = routes.ring](
                                    const httplib::Request&, httplib::Response& res) {
    std::ostringstream m;
    // One list serves the state gauge, the per-reader counters and the histogram, so these agree
    // with each other within a scrape.
    const std::vector<ReaderView> readers = fleet.readers_now();
    family(m, "quorlin_readers", "gauge", "Readers by the state of their link");
    // A state with no readers still gets its line: two online and one offline give 0, 2 and 1.
    for (const ReaderState state :
         {ReaderState::kConnecting, ReaderState::kOnline, ReaderState::kOffline}) {
      const auto n = std::count_if(readers.begin(), readers.end(),
                                   [&](const ReaderView& v) { return v.status.state == state; });
      m << "quorlin_readers{state=\"" << state_name(state) << "\"} " << n << "\n";
    }
    per_reader(m, "quorlin_reads_total", "Tag reads the reader gave", readers, &ReaderView::reads);
    per_reader(m, "quorlin_reconnects_total", "Times the reader's link was opened again", readers,
               &ReaderView::reconnects);
    per_reader(m, "quorlin_garbage_frames_total", "Frames from the reader that did not check out",
               readers, &ReaderView::garbage);
    const FleetTotals totals = fleet.totals();
    single(m, "quorlin_events_total", "counter", "Tag events the gateway gave", ring.total());
    single(m, "quorlin_queue_depth", "gauge", "Events waiting in the outputs' queues",
           totals.queue_depth);
    single(m, "quorlin_dropped_events_total", "counter", "Events the outputs' queues let go",
           totals.dropped);
    single(m, "quorlin_tags_present", "gauge", "Tags in the presence table", totals.present);
    single(m, "quorlin_evicted_tags_total", "counter",
           "Tags that fell out of a full presence table", totals.evicted);
    latency_histogram(m, readers);
    res.set_content(m.str(), kPrometheusText);
  });
}

}  // namespace quorlin::gateway

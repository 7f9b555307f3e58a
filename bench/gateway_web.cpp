// The gateway's web face under load, in one process: a Fleet with one
// reader (an in-process simulated reader over TCP loopback), its MQTT
// output to a real mosquitto with an in-process subscriber, and its web
// face on a loopback port, fed tag reads as a reader's worker hands them:
//   build/bin/quorlin-bench-gateway-web [--quick]
// - GET /api/v1/tags with 100 000 present tags: answer time and size,
//   beside the bare work (the presence table's snapshot alone), in
//   alternating rounds;
// - the event stream: 20 clients at 5 000 events/s beside none, in
//   alternating rounds: the MQTT publish rate and latency of each and their
//   ratio, how far the slowest client fell behind, and whether any fell
//   behind by more than the ring (a gap) or lost an event; then bursts as
//   fast as the fleet takes them, with and without the clients.
#include <httplib.h>
#include <mosquitto.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/mqtt_support.h"
#include "tools/gateway/fleet.h"
#include "tools/gateway/http_event_ring.h"
#include "tools/gateway/http_server.h"
#include "tools/gateway/http_tokens.h"
#include "tools/gateway/log.h"
#include "tools/gateway/mqtt_output.h"
#include "tools/sim/sim_server.h"

namespace {

namespace gateway = quorlin::gateway;
using quorlin::bench::Broker;
using quorlin::bench::Ledger;
using quorlin::bench::percentile;
using quorlin::bench::Steady;
using quorlin::bench::Subscriber;
using quorlin::bench::wait_for;

constexpr const char* kToken = "bench-token-0123456789";
constexpr const char* kReader = "r1";
constexpr std::size_t kPresentTags = 100000;
constexpr std::size_t kRing = 10000;
constexpr double kStreamRate = 5000;
constexpr int kStreamClients = 20;
// Reads are handed over in batches, as a worker hands over an inventory's.
constexpr std::size_t kBatch = 5;
constexpr double kTagsLimitMs = 200;

// Distinct EPCs, one per event: each read is a new tag's arrival.
std::string epc_of(std::uint64_t n) {
  char text[25];
  std::snprintf(text, sizeof text, "E200%020llX", static_cast<unsigned long long>(n));
  return text;
}

double ms_since(Steady::time_point start) {
  return std::chrono::duration<double, std::milli>(Steady::now() - start).count();
}

// One client of the event stream on a thread of its own: the ids it got,
// the gaps it was told of.
class StreamClient {
 public:
  explicit StreamClient(int port) {
    thread_ = std::thread([this, port] {
      httplib::Client client("127.0.0.1", port);
      client.set_bearer_token_auth(kToken);
      client.set_read_timeout(5, 0);
      std::string pending;
      client.Get(
          "/api/v1/events", httplib::Headers{},
          [this](const httplib::Response& res) {
            connected_ = res.status == 200;
            return true;
          },
          [&](const char* data, std::size_t size) {
            pending.append(data, size);
            std::size_t start = 0;
            for (std::size_t end; (end = pending.find('\n', start)) != std::string::npos;
                 start = end + 1) {
              const char* line = pending.data() + start;
              if (std::strncmp(line, "id: ", 4) == 0) {
                last_ = std::strtoull(line + 4, nullptr, 10);
                ++events_;
              } else if (std::strncmp(line, "event: gap", 10) == 0) {
                ++gaps_;
              }
            }
            pending.erase(0, start);
            return !stop_;
          });
    });
  }
  ~StreamClient() {
    stop_ = true;
    thread_.join();
  }
  bool connected() const { return connected_; }
  std::uint64_t last() const { return last_; }
  std::uint64_t events() const { return events_; }
  std::uint64_t gaps() const { return gaps_; }

 private:
  std::atomic<bool> connected_{false};
  std::atomic<bool> stop_{false};
  std::atomic<std::uint64_t> last_{0};
  std::atomic<std::uint64_t> events_{0};
  std::atomic<std::uint64_t> gaps_{0};
  std::thread thread_;
};

struct Phase {
  double mqtt_rate = 0;  // events/s the subscriber received, first read to last arrival
  std::vector<double> latency_us;
  std::size_t mqtt_lost = 0;
  std::uint64_t max_lag = 0;  // events the slowest client was behind the ring's newest
  std::uint64_t gaps = 0;
  std::size_t clients_short = 0;  // clients that did not get every event
};

class Bench {
 public:
  Bench(gateway::Fleet& fleet, gateway::EventRing& ring, gateway::MqttOutput& mqtt,
        Subscriber& subscriber, int web_port)
      : fleet_(fleet), ring_(ring), mqtt_(mqtt), subscriber_(subscriber), port_(web_port) {}

  // n new tags' reads at rate (0: as fast as the fleet takes them), with
  // that many stream clients on.
  Phase run(std::size_t n, double rate, int clients) {
    std::vector<std::unique_ptr<StreamClient>> streams;
    for (int i = 0; i < clients; ++i) streams.push_back(std::make_unique<StreamClient>(port_));
    wait_for(
        [&] {
          return std::all_of(streams.begin(), streams.end(),
                             [](const auto& s) { return s->connected(); });
        },
        std::chrono::seconds(10));
    const std::uint64_t first = ring_.newest() + 1;
    Ledger ledger(n);
    subscriber_.track(&ledger, first - 1);
    std::atomic<bool> feeding{true};
    std::atomic<std::uint64_t> max_lag{0};
    std::thread sampler([&] {
      while (feeding) {
        const std::uint64_t newest = ring_.newest();
        for (const auto& s : streams) {
          // Counted from the round's first event: a client has seen none before.
          const std::uint64_t seen = std::max(s->last(), first - 1);
          const std::uint64_t behind = newest > seen ? newest - seen : 0;
          if (behind > max_lag) max_lag = behind;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
    });
    const auto start = Steady::now();
    for (std::size_t sent = 0; sent < n;) {
      if (rate > 0) {
        std::this_thread::sleep_until(
            start + std::chrono::duration_cast<Steady::duration>(
                        std::chrono::duration<double>(static_cast<double>(sent) / rate)));
      }
      std::vector<gateway::TagRead> reads;
      const auto now = gateway::Clock::now();
      for (std::size_t i = 0; i < kBatch && sent + i < n; ++i)
        reads.push_back({kReader, epc_of(next_epc_++), "", 1, now});
      const auto handed = Steady::now();
      for (std::size_t i = 0; i < reads.size(); ++i) ledger.sent[sent + i + 1] = handed;
      fleet_.reads(reads);
      sent += reads.size();
    }
    wait_for([&] { return ledger.distinct.load() >= n; }, std::chrono::seconds(60));
    const double seconds = ms_since(start) / 1000;
    const std::uint64_t last = first + n - 1;
    wait_for(
        [&] {
          return std::all_of(streams.begin(), streams.end(),
                             [&](const auto& s) { return s->last() >= last; });
        },
        std::chrono::seconds(10));
    feeding = false;
    sampler.join();
    subscriber_.track(nullptr);
    Phase phase;
    phase.mqtt_rate = static_cast<double>(ledger.distinct.load()) / seconds;
    phase.mqtt_lost = n - ledger.distinct.load();
    {
      std::lock_guard lock(ledger.mutex);
      phase.latency_us = ledger.latency_us;
    }
    phase.max_lag = max_lag;
    for (const auto& s : streams) {
      phase.gaps += s->gaps();
      if (s->last() < last || s->events() < n) ++phase.clients_short;
    }
    return phase;
  }

  // Presence for count more tags, as fast as the fleet takes them.
  void fill(std::size_t count) {
    for (std::size_t done = 0; done < count;) {
      std::vector<gateway::TagRead> reads;
      const auto now = gateway::Clock::now();
      for (; reads.size() < 1000 && done < count; ++done)
        reads.push_back({kReader, epc_of(next_epc_++), "", 1, now});
      fleet_.reads(reads);
    }
    wait_for([&] { return mqtt_.queue_depth() == 0; }, std::chrono::seconds(60));
  }

 private:
  gateway::Fleet& fleet_;
  gateway::EventRing& ring_;
  gateway::MqttOutput& mqtt_;
  Subscriber& subscriber_;
  int port_;
  std::uint64_t next_epc_ = 1;
};

void tags_figure(gateway::Fleet& fleet, int port, int rounds) {
  // As a script asks, and as a browser does (gzip), the body kept as sent.
  httplib::Client client("127.0.0.1", port);
  client.set_bearer_token_auth(kToken);
  client.set_read_timeout(30, 0);
  client.set_decompress(false);
  const auto get = [&](const char* encoding, std::size_t* size) {
    const auto start = Steady::now();
    const httplib::Result result =
        client.Get("/api/v1/tags", httplib::Headers{{"Accept-Encoding", encoding}});
    const double ms = ms_since(start);
    if (!result || result->status != 200) {
      std::fprintf(stderr, "quorlin-bench-gateway-web: GET /api/v1/tags failed\n");
      std::exit(1);
    }
    *size = result->body.size();
    return ms;
  };
  std::vector<double> plain_ms, gzip_ms, bare_ms, ratios;
  std::size_t plain_size = 0;
  std::size_t gzip_size = 0;
  std::size_t count = 0;
  for (int round = 0; round < rounds; ++round) {
    plain_ms.push_back(get("identity", &plain_size));
    gzip_ms.push_back(get("gzip", &gzip_size));
    const auto start = Steady::now();
    count = fleet.present_tags().size();
    bare_ms.push_back(ms_since(start));
    ratios.push_back(plain_ms.back() / bare_ms.back());
  }
  const double worst = std::max(percentile(plain_ms, 1), percentile(gzip_ms, 1));
  std::printf(
      "GET /api/v1/tags, %zu present tags, %d rounds: p50 %.1f ms, max %.1f ms, %.1f MB; "
      "gzip p50 %.1f ms, max %.1f ms, %.2f MB (limit %.0f ms: %s); the table's snapshot alone "
      "p50 %.1f ms; ratio %.1f\n",
      count, rounds, percentile(plain_ms, 0.5), percentile(plain_ms, 1),
      static_cast<double>(plain_size) / 1e6, percentile(gzip_ms, 0.5), percentile(gzip_ms, 1),
      static_cast<double>(gzip_size) / 1e6, kTagsLimitMs, worst < kTagsLimitMs ? "under" : "OVER",
      percentile(bare_ms, 0.5), percentile(ratios, 0.5));
}

void print_phase(const char* label, int clients, const Phase& p) {
  std::printf(
      "  %-7s %2d clients: MQTT %.0f events/s, latency p50 %.0f us p99 %.0f us, lost %zu; "
      "slowest client behind by at most %llu events (ring %zu), gaps %llu, clients short %zu\n",
      label, clients, p.mqtt_rate, percentile(p.latency_us, 0.5), percentile(p.latency_us, 0.99),
      p.mqtt_lost, static_cast<unsigned long long>(p.max_lag), kRing,
      static_cast<unsigned long long>(p.gaps), p.clients_short);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const int rounds = quick ? 1 : 3;
  const std::size_t paced = static_cast<std::size_t>(kStreamRate) * (quick ? 1 : 4);
  const std::size_t burst = quick ? 10000 : 50000;
  const int clients = quick ? 5 : kStreamClients;
  const std::size_t present = quick ? kPresentTags / 5 : kPresentTags;
  signal(SIGPIPE, SIG_IGN);
  gateway::set_log_level(gateway::LogLevel::kError);

  const char* tmp = std::getenv("TMPDIR");
  std::string dir =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quorlin-bench-web-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) return 1;
  Broker broker(dir);
  if (!broker.start()) {
    std::fprintf(stderr, "quorlin-bench-gateway-web: the broker did not start\n");
    return 1;
  }
  mosquitto_lib_init();
  Subscriber subscriber(broker.port(), "quorlin/bench/readers/+/events");

  // The reader: simulated, with no tags of its own, so that every event is
  // the bench's.
  quorlin::sim::ReaderModel model({}, quorlin::sim::TagField::generated(0));
  quorlin::sim::ServerOptions options;
  options.tcp = 0;
  quorlin::sim::SimServer sim(model, options);
  std::string error;
  if (!sim.launch(&error)) {
    std::fprintf(stderr, "quorlin-bench-gateway-web: simulator: %s\n", error.c_str());
    return 1;
  }
  gateway::GatewayConfig config;
  config.name = "bench";
  config.table_capacity = 2 * (present + 2 * static_cast<std::size_t>(rounds) * paced +
                               2 * static_cast<std::size_t>(rounds) * burst);
  gateway::ReaderConfig reader;
  reader.name = kReader;
  reader.link.kind = gateway::LinkKind::kTcp;
  reader.link.host = "127.0.0.1";
  reader.link.port = sim.tcp_port();
  reader.presence.depart_after = std::chrono::hours(1);
  config.readers.push_back(reader);
  config.mqtt.enabled = true;
  config.mqtt.port = broker.port();
  config.mqtt.queue = 4 * kPresentTags;
  config.http.enabled = true;
  config.http.port = 0;
  config.http.event_ring = kRing;

  auto made = gateway::MqttOutput::make(config.mqtt, config.name, nullptr, nullptr);
  if (!made.output) {
    std::fprintf(stderr, "quorlin-bench-gateway-web: %s\n", made.error.c_str());
    return 1;
  }
  gateway::MqttOutput& mqtt = *made.output;
  auto owned_ring = std::make_unique<gateway::EventRing>(kRing);
  gateway::EventRing& ring = *owned_ring;
  std::vector<std::unique_ptr<gateway::Output>> outputs;
  outputs.push_back(std::move(made.output));
  outputs.push_back(std::move(owned_ring));
  gateway::Fleet fleet(config, std::move(outputs), nullptr);
  fleet.start();
  const auto tokens = gateway::TokenSet::parse(std::string("read-only ") + kToken, "bench", &error);
  gateway::HttpFace web(config, *tokens, fleet, ring, nullptr);
  if (!web.start(&error)) {
    std::fprintf(stderr, "quorlin-bench-gateway-web: %s\n", error.c_str());
    return 1;
  }
  if (!wait_for([&] { return subscriber.ready() && mqtt.connected(); }, std::chrono::seconds(10))) {
    std::fprintf(stderr, "quorlin-bench-gateway-web: no connection to the broker\n");
    return 1;
  }

  Bench bench(fleet, ring, mqtt, subscriber, web.port());
  bench.fill(present);
  tags_figure(fleet, web.port(), quick ? 3 : 10);

  bool sound = true;
  const auto phases = [&](const char* title, std::size_t n, double rate) {
    std::printf("%s, %zu events a round, %d rounds:\n", title, n, rounds);
    std::vector<double> ratios;
    for (int round = 0; round < rounds; ++round) {
      const Phase none = bench.run(n, rate, 0);
      const Phase some = bench.run(n, rate, clients);
      print_phase("without", 0, none);
      print_phase("with", clients, some);
      ratios.push_back(some.mqtt_rate / none.mqtt_rate);
      sound = sound && none.mqtt_lost == 0 && some.mqtt_lost == 0 && some.gaps == 0 &&
              some.clients_short == 0;
    }
    std::printf("  MQTT rate with the clients against without: %.3f (%.3f to %.3f)\n",
                percentile(ratios, 0.5), percentile(ratios, 0), percentile(ratios, 1));
  };
  phases("the event stream at 5000 events/s", paced, kStreamRate);
  phases("bursts as fast as the fleet takes them", burst, 0);

  fleet.stop();
  web.stop();
  broker.stop();
  sim.stop();
  std::system(("rm -rf '" + dir + "'").c_str());
  return sound ? 0 : 1;
}

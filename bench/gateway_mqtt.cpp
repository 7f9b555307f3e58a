// The gateway's MQTT output against a real mosquitto on a loopback port,
// with an in-process subscriber:
//   build/bin/quorlin-bench-gateway-mqtt [--quick]
// - throughput: a burst of events through MqttOutput (its queue, its pump
//   thread, one libmosquitto client) until the subscriber has every one,
//   beside the bare work (the same payloads handed straight to
//   mosquitto_publish), in alternating rounds: events per second, the
//   ratio, and the events lost;
// - latency: events paced at 2000/s, from the call that hands one over to
//   the subscriber's callback, p50 and p99 of each, beside the bare publish;
// - a broker outage (10 s, 2 s with --quick) at 5000 events/s: what was
//   lost and dropped once the broker is back.
#include <arpa/inet.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/mqtt_support.h"
#include "tools/gateway/event_json.h"
#include "tools/gateway/mqtt_output.h"

namespace {

using quorlin::bench::Broker;
using quorlin::bench::Ledger;
using quorlin::bench::percentile;
using quorlin::bench::Steady;
using quorlin::bench::Subscriber;
using quorlin::bench::wait_for;
using quorlin::gateway::TagEvent;

TagEvent event_for(std::uint64_t id) {
  TagEvent event;
  event.id = id;
  event.kind = quorlin::gateway::EventKind::kSeen;
  event.gateway = "bench";
  event.reader = "r1";
  event.zone = "dock";
  event.epc = "E2000017221101011890" + std::to_string(1000 + id % 9000);
  event.tid = "E2801105200071AA";
  event.antenna = 1;
  event.first_seen = event.last_seen = event.timestamp = quorlin::gateway::Clock::now();
  event.count = 3;
  return event;
}

// The bare work: the same payloads, straight into mosquitto_publish.
class BarePublisher {
 public:
  explicit BarePublisher(int port) {
    handle_ = mosquitto_new("quorlin-bench-bare", true, nullptr);
    mosquitto_int_option(handle_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
    mosquitto_max_inflight_messages_set(handle_, quorlin::gateway::kInFlightWindow);
    mosquitto_connect_callback_set(handle_, [](mosquitto*, void* self, int code) {
      if (code == 0) static_cast<BarePublisher*>(self)->connected_ = true;
    });
    mosquitto_user_data_set(handle_, this);
    mosquitto_loop_start(handle_);
    mosquitto_connect_async(handle_, "127.0.0.1", port, 30);
  }
  ~BarePublisher() {
    mosquitto_disconnect(handle_);
    mosquitto_loop_stop(handle_, false);
    mosquitto_destroy(handle_);
  }
  bool ready() const { return connected_; }
  void publish(const TagEvent& event) {
    const std::string payload = quorlin::gateway::to_json(event).dump();
    mosquitto_publish(handle_, nullptr, "quorlin/bench/readers/r1/events",
                      static_cast<int>(payload.size()), payload.data(), 1, false);
  }

 private:
  mosquitto* handle_;
  std::atomic<bool> connected_{false};
};

double cpu_seconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Burst {
  double per_second = 0;
  double cpu_share = 0;  // of one core, the whole process (subscriber included)
  std::size_t lost = 0;
};

// Sends n events as fast as handed over (paced at rate when rate > 0);
// waits for the subscriber to have them all.
template <typename Send>
Burst run(Subscriber& subscriber, std::size_t n, double rate, Send send, Ledger* keep = nullptr) {
  Ledger local(n);
  Ledger& ledger = keep != nullptr ? *keep : local;
  subscriber.track(&ledger);
  const double cpu0 = cpu_seconds();
  const auto start = Steady::now();
  for (std::size_t id = 1; id <= n; ++id) {
    if (rate > 0) {
      const auto due =
          start + std::chrono::duration_cast<Steady::duration>(
                      std::chrono::duration<double>(static_cast<double>(id - 1) / rate));
      std::this_thread::sleep_until(due);
    }
    ledger.sent[id] = Steady::now();
    send(event_for(id));
  }
  wait_for([&] { return ledger.distinct.load() >= n; }, std::chrono::seconds(30));
  const double wall = std::chrono::duration<double>(Steady::now() - start).count();
  Burst burst;
  burst.per_second = static_cast<double>(ledger.distinct.load()) / wall;
  burst.cpu_share = (cpu_seconds() - cpu0) / wall;
  burst.lost = n - ledger.distinct.load();
  subscriber.track(nullptr);
  return burst;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
  const std::size_t burst_events = quick ? 20000 : 100000;
  const int rounds = quick ? 1 : 3;
  const int outage_s = quick ? 2 : 10;
  signal(SIGPIPE, SIG_IGN);
  const char* tmp = std::getenv("TMPDIR");
  std::string dir =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quorlin-bench-mqtt-XXXXXX";
  if (mkdtemp(dir.data()) == nullptr) return 1;
  Broker broker(dir);
  if (!broker.start()) {
    std::fprintf(stderr, "quorlin-bench-gateway-mqtt: the broker did not start\n");
    return 1;
  }
  mosquitto_lib_init();
  Subscriber subscriber(broker.port(), "quorlin/bench/readers/+/events");
  quorlin::gateway::MqttConfig config;
  config.enabled = true;
  config.port = broker.port();
  // A burst is handed over faster than any broker takes it: the queue holds
  // all of it, so that the round measures delivery, not the drop policy.
  config.queue = 2 * burst_events;
  auto made = quorlin::gateway::MqttOutput::make(config, "bench", nullptr, nullptr);
  BarePublisher bare(broker.port());
  if (!made.output ||
      !wait_for([&] { return subscriber.ready() && made.output->connected() && bare.ready(); },
                std::chrono::seconds(10))) {
    std::fprintf(stderr, "quorlin-bench-gateway-mqtt: no connection to the broker\n");
    return 1;
  }
  quorlin::gateway::MqttOutput& output = *made.output;
  const auto through_output = [&](const TagEvent& event) { output.event(event); };
  const auto through_bare = [&](const TagEvent& event) { bare.publish(event); };

  std::vector<double> output_rates, bare_rates, ratios, cpu;
  std::size_t lost = 0;
  for (int round = 0; round < rounds; ++round) {
    const Burst a = run(subscriber, burst_events, 0, through_output);
    const Burst b = run(subscriber, burst_events, 0, through_bare);
    output_rates.push_back(a.per_second);
    bare_rates.push_back(b.per_second);
    ratios.push_back(a.per_second / b.per_second);
    cpu.push_back(a.cpu_share);
    lost += a.lost;
  }
  std::printf(
      "throughput, %zu events a round, %d rounds: output %.0f events/s, bare %.0f; "
      "ratio %.2f (%.2f to %.2f); process CPU %.2f of a core; lost %zu\n",
      burst_events, rounds, percentile(output_rates, 0.5), percentile(bare_rates, 0.5),
      percentile(ratios, 0.5), percentile(ratios, 0), percentile(ratios, 1), percentile(cpu, 0.5),
      lost);

  std::vector<double> output_latency, bare_latency;
  const std::size_t paced = quick ? 1000 : 4000;
  for (int round = 0; round < rounds; ++round) {
    Ledger a(paced), b(paced);
    run(subscriber, paced, 2000, through_output, &a);
    run(subscriber, paced, 2000, through_bare, &b);
    output_latency.insert(output_latency.end(), a.latency_us.begin(), a.latency_us.end());
    bare_latency.insert(bare_latency.end(), b.latency_us.begin(), b.latency_us.end());
  }
  std::printf(
      "latency at 2000 events/s, handed over to received: output p50 %.0f us p99 %.0f us; "
      "bare p50 %.0f us p99 %.0f us; the output adds %.0f us at p99\n",
      percentile(output_latency, 0.5), percentile(output_latency, 0.99),
      percentile(bare_latency, 0.5), percentile(bare_latency, 0.99),
      percentile(output_latency, 0.99) - percentile(bare_latency, 0.99));

  // The outage: 1 s, then the broker away outage_s, then 2 s more.
  const double rate = 5000;
  const std::size_t total = static_cast<std::size_t>(rate) * static_cast<std::size_t>(3 + outage_s);
  Ledger ledger(total);
  std::thread outage([&] {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    broker.stop();
    std::this_thread::sleep_for(std::chrono::seconds(outage_s));
    broker.start();
  });
  const std::uint64_t dropped_before = output.dropped();
  const Burst result = run(subscriber, total, rate, through_output, &ledger);
  outage.join();
  wait_for([&] { return ledger.distinct.load() >= total; }, std::chrono::seconds(30));
  std::printf("broker away %d s at %.0f events/s: %zu events, %zu lost, %llu dropped\n", outage_s,
              rate, total, total - ledger.distinct.load(),
              static_cast<unsigned long long>(output.dropped() - dropped_before));
  (void)result;
  output.stop(std::chrono::milliseconds(2000));
  broker.stop();
  std::string remove = dir;
  std::system(("rm -rf '" + remove + "'").c_str());
  return lost == 0 && total == ledger.distinct.load() ? 0 : 1;
}

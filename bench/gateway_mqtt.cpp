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

#include "tools/gateway/event_json.h"
#include "tools/gateway/mqtt_output.h"

extern char** environ;

namespace {

using quorlin::gateway::TagEvent;
using Steady = std::chrono::steady_clock;

int free_port() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

bool accepts(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

template <typename Condition>
bool wait_for(Condition condition, std::chrono::milliseconds timeout) {
  const auto deadline = Steady::now() + timeout;
  while (!condition()) {
    if (Steady::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// mosquitto with persistence, so that the subscriber's session outlives a
// restart; stopped by its pid.
class Broker {
 public:
  explicit Broker(std::string dir) : dir_(std::move(dir)), port_(free_port()) {
    std::ofstream conf(dir_ + "/mosquitto.conf");
    conf << "listener " << port_ << " 127.0.0.1\nallow_anonymous true\n"
         << "persistence true\npersistence_location " << dir_ << "/\n"
         << "max_queued_messages 0\nmax_inflight_messages 0\nlog_type error\n";
    // Run as root it would change to the mosquitto user and lose its files.
    const passwd* user = getpwuid(getuid());
    if (user != nullptr) conf << "user " << user->pw_name << "\n";
  }
  ~Broker() { stop(); }
  bool start() {
    std::string path = QUORLIN_MOSQUITTO_PATH;
    std::string flag = "-c";
    std::string conf = dir_ + "/mosquitto.conf";
    char* argv[] = {path.data(), flag.data(), conf.data(), nullptr};
    if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    return wait_for([&] { return accepts(port_); }, std::chrono::seconds(10));
  }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  int port() const { return port_; }

 private:
  std::string dir_;
  int port_;
  pid_t pid_ = -1;
};

// Send times by id, and what the subscriber received: distinct ids and the
// latency of each first arrival.
struct Ledger {
  explicit Ledger(std::size_t n) : sent(n + 1), seen(n + 1) {}
  std::vector<Steady::time_point> sent;
  std::vector<char> seen;
  std::atomic<std::size_t> distinct{0};
  std::mutex mutex;
  std::vector<double> latency_us;
};

// "id": the first number after it in the payload.
std::uint64_t id_in(const char* payload, std::size_t length) {
  static const char kKey[] = "\"id\":";
  const char* at = static_cast<const char*>(memmem(payload, length, kKey, sizeof kKey - 1));
  if (at == nullptr) return 0;
  return std::strtoull(at + sizeof kKey - 1, nullptr, 10);
}

class Subscriber {
 public:
  Subscriber(int port, const std::string& topic) {
    handle_ = mosquitto_new("quorlin-bench-subscriber", false, this);
    mosquitto_int_option(handle_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
    mosquitto_message_callback_set(handle_, &Subscriber::on_message);
    mosquitto_connect_callback_set(handle_, [](mosquitto* h, void* self, int code) {
      if (code == 0) {
        mosquitto_subscribe(h, nullptr, static_cast<Subscriber*>(self)->topic_.c_str(), 1);
      }
    });
    mosquitto_subscribe_callback_set(handle_, [](mosquitto*, void* self, int, int, const int*) {
      static_cast<Subscriber*>(self)->subscribed_ = true;
    });
    mosquitto_reconnect_delay_set(handle_, 1, 2, false);
    topic_ = topic;
    mosquitto_loop_start(handle_);
    mosquitto_connect_async(handle_, "127.0.0.1", port, 30);
  }
  ~Subscriber() {
    mosquitto_disconnect(handle_);
    mosquitto_loop_stop(handle_, false);
    mosquitto_destroy(handle_);
  }
  bool ready() const { return subscribed_; }
  void track(Ledger* ledger) { ledger_ = ledger; }

 private:
  static void on_message(mosquitto*, void* self, const mosquitto_message* message) {
    const auto now = Steady::now();
    Ledger* ledger = static_cast<Subscriber*>(self)->ledger_.load();
    if (ledger == nullptr) return;
    const std::uint64_t id = id_in(static_cast<const char*>(message->payload),
                                   static_cast<std::size_t>(message->payloadlen));
    if (id == 0 || id >= ledger->sent.size()) return;
    const auto slot = static_cast<std::size_t>(id);  // below a size, so it fits
    if (ledger->seen[slot]) return;
    ledger->seen[slot] = 1;
    ++ledger->distinct;
    std::lock_guard lock(ledger->mutex);
    ledger->latency_us.push_back(
        std::chrono::duration<double, std::micro>(now - ledger->sent[slot]).count());
  }
  mosquitto* handle_;
  std::string topic_;
  std::atomic<bool> subscribed_{false};
  std::atomic<Ledger*> ledger_{nullptr};
};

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

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  return values[at];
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

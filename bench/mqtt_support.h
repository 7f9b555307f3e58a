// What the gateway benches that go through MQTT share: a real mosquitto on
// a free loopback port, stopped by its pid, and an in-process subscriber
// that keeps, for each event id, when it first arrived.
#ifndef QUORLIN_BENCH_MQTT_SUPPORT_H_
#define QUORLIN_BENCH_MQTT_SUPPORT_H_

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct mosquitto;
struct mosquitto_message;

namespace quorlin::bench {

using Steady = std::chrono::steady_clock;

int free_port();
bool accepts(int port);

template <typename Condition>
bool wait_for(Condition condition, std::chrono::milliseconds timeout) {
  const auto deadline = Steady::now() + timeout;
  while (!condition()) {
    if (Steady::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

double percentile(std::vector<double> values, double p);

// mosquitto with persistence, so that the subscriber's session outlives a
// restart; stopped by its pid.
class Broker {
 public:
  explicit Broker(std::string dir);
  ~Broker() { stop(); }
  bool start();
  void stop();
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
std::uint64_t id_in(const char* payload, std::size_t length);

class Subscriber {
 public:
  Subscriber(int port, const std::string& topic);
  ~Subscriber();
  bool ready() const { return subscribed_; }
  // Received ids go to ledger (by their id, less offset) until untracked.
  void track(Ledger* ledger, std::uint64_t offset = 0) {
    offset_ = offset;
    ledger_ = ledger;
  }

 private:
  static void on_message(mosquitto*, void* self, const mosquitto_message* message);
  mosquitto* handle_;
  std::string topic_;
  std::atomic<bool> subscribed_{false};
  std::atomic<std::uint64_t> offset_{0};
  std::atomic<Ledger*> ledger_{nullptr};
};

}  // namespace quorlin::bench

#endif  // QUORLIN_BENCH_MQTT_SUPPORT_H_

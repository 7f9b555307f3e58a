/*
 * Gives the MQTT benches a broker process to run against and a subscriber that times arrivals.
 * Broker writes its configuration once, on construction, so each start reuses the same port and
 * directory. Subscriber's callbacks run on the library's network thread: connecting leads to
 * subscribing, and each message's id picks the ledger slot whose send time gives the latency. That
 * send time must therefore be in the ledger before its message can arrive.
 */
#include "bench/mqtt_support.h"

#include <arpa/inet.h>
#include <mosquitto.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>

extern char** environ;

namespace quorlin::bench {

// Binding to port 0 makes the kernel choose a port, which getsockname then reads back.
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

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  // Rounds down to an existing sample, with p from 0 to 1: for 10 values and p 0.9, 8.1 becomes
  // index 8, the ninth smallest.
  const std::size_t at = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1));
  return values[at];
}

Broker::Broker(std::string dir) : dir_(std::move(dir)), port_(free_port()) {
  std::ofstream conf(dir_ + "/mosquitto.conf");
  // A limit of 0 means no limit, so the broker drops no queued message for count.
  conf << "listener " << port_ << " 127.0.0.1\nallow_anonymous true\n"
       << "persistence true\npersistence_location " << dir_ << "/\n"
       << "max_queued_messages 0\nmax_inflight_messages 0\nlog_type error\n";
  // Run as root it would change to the mosquitto user and lose its files.
  const passwd* user = getpwuid(getuid());
  if (user != nullptr) conf << "user " << user->pw_name << "\n";
}

bool Broker::start() {
  std::string path = QUORLIN_MOSQUITTO_PATH;
  std::string flag = "-c";
  std::string conf = dir_ + "/mosquitto.conf";
  char* argv[] = {path.data(), flag.data(), conf.data(), nullptr};
  if (posix_spawn(&pid_, path.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // On a time-out the child keeps its pid, so stop() can still end it.
  return wait_for([&] { return accepts(port_); }, std::chrono::seconds(10));
}

void Broker::stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // Waits for the exit, so a later start() finds the port and the persistence files released.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::uint64_t id_in(const char* payload, std::size_t length) {
  static const char kKey[] = "\"id\":";
  // The search is bounded by length because a payload is not a C string. A missing key gives 0,
  // which on_message ignores.
  const char* at = static_cast<const char*>(memmem(payload, length, kKey, sizeof kKey - 1));
  if (at == nullptr) return 0;
  return std::strtoull(at + sizeof kKey - 1, nullptr, 10);
}

Subscriber::Subscriber(int port, const std::string& topic) : topic_(topic) {
  // No clean session: the broker keeps the subscription and its queued messages while this client
  // is away.
  handle_ = mosquitto_new("quorlin-bench-subscriber", false, this);
  mosquitto_int_option(handle_, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V311);
  mosquitto_message_callback_set(handle_, &Subscriber::on_message);
  // Subscribing here repeats it after every successful reconnect.
  mosquitto_connect_callback_set(handle_, [](mosquitto* h, void* self, int code) {
    if (code == 0) {
      mosquitto_subscribe(h, nullptr, static_cast<Subscriber*>(self)->topic_.c_str(), 1);
    }
  });
  mosquitto_subscribe_callback_set(handle_, [](mosquitto*, void* self, int, int, const int*) {
    static_cast<Subscriber*>(self)->subscribed_ = true;
  });
  mosquitto_reconnect_delay_set(handle_, 1, 2, false);
  mosquitto_loop_start(handle_);
  mosquitto_connect_async(handle_, "127.0.0.1", port, 30);
}

Subscriber::~Subscriber() {
  mosquitto_disconnect(handle_);
  // Joins the network thread, so no callback can use the handle or this object afterwards.
  mosquitto_loop_stop(handle_, false);
  mosquitto_destroy(handle_);
}

void Subscriber::on_message(mosquitto*, void* self, const mosquitto_message* message) {
  const auto now = Steady::now();
  auto* subscriber = static_cast<Subscriber*>(self);
  // Loaded before the offset, the reverse of track(), so a new ledger is never paired with an
  // older offset.
  Ledger* ledger = subscriber->ledger_.load();
  if (ledger == nullptr) return;
  const std::uint64_t raw = id_in(static_cast<const char*>(message->payload),
                                  static_cast<std::size_t>(message->payloadlen));
  const std::uint64_t offset = subscriber->offset_.load();
  // With offset 1000, id 1005 goes to slot 5 and 1000 is ignored, so slot 0 stays unused.
  if (raw <= offset) return;
  const std::uint64_t id = raw - offset;
  if (id >= ledger->sent.size()) return;
  const auto slot = static_cast<std::size_t>(id);  // below a size, so it fits
  // QoS 1 may deliver a message twice; only the first arrival counts.
  if (ledger->seen[slot]) return;
  ledger->seen[slot] = 1;
  ++ledger->distinct;
  std::lock_guard lock(ledger->mutex);
  ledger->latency_us.push_back(
      std::chrono::duration<double, std::micro>(now - ledger->sent[slot]).count());
}

}  // namespace quorlin::bench

// The MQTT output: events, reader statuses, the heartbeat and the
// gateway's own status, published through one MqttClient. Events wait in
// a bounded DeliveryQueue while the broker is away (the oldest dropped and
// counted) and, with a ledger, in the state store until acknowledged. One
// thread of its own hands publications to the client; callers never wait.
#ifndef QUORLIN_TOOLS_GATEWAY_MQTT_OUTPUT_H_
#define QUORLIN_TOOLS_GATEWAY_MQTT_OUTPUT_H_

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "tools/gateway/config.h"
#include "tools/gateway/delivery_ledger.h"
#include "tools/gateway/mqtt_client.h"
#include "tools/gateway/mqtt_queue.h"
#include "tools/gateway/mqtt_topics.h"
#include "tools/gateway/output.h"

namespace quorlin::gateway {

// A log line at a level ("error", "warning", "info", "debug").
using LogSink = std::function<void(std::string_view level, std::string_view line)>;

class MqttOutput final : public Output {
 public:
  struct Made;
  // Reads the password, configures the client and starts connecting. A bad
  // setting (an unreadable password, a TLS file that does not load, a
  // prefix with a wildcard) is an error; a broker that is not there is not.
  static Made make(const MqttConfig& config, const std::string& gateway, LogSink log,
                   DeliveryLedger* ledger);
  ~MqttOutput() override;

  void event(const TagEvent& event) override;
  void reader_status(const ReaderStatus& status) override;
  void heartbeat(const Heartbeat& heartbeat) override;
  void stop(std::chrono::milliseconds bound) override;
  std::uint64_t queue_depth() const override;
  std::uint64_t dropped() const override;

  // The state store's trouble, shown in the gateway's status; empty: none.
  void set_state_problem(const std::string& problem);
  bool connected() const;
  const MqttTopics& topics() const { return topics_; }

 private:
  MqttOutput(const MqttConfig& config, const std::string& gateway, LogSink log,
             DeliveryLedger* ledger);
  struct Retained {
    std::string payload;
    bool due = false;  // not yet published since it changed or since the last connect
  };
  void pump();
  std::string gateway_status(const char* state, const std::string& reason) const;
  void on_connected(MqttResult result, const std::string& text);
  void on_disconnected(bool expected, const std::string& text);
  void on_published(int mid);
  // Publishes one non-event message from the pump; false when not connected.
  bool publish_other(std::unique_lock<std::mutex>& lock, const std::string& topic,
                     const std::string& payload, bool retain);

  MqttConfig config_;
  std::string gateway_;
  LogSink log_;
  DeliveryLedger* ledger_;
  MqttTopics topics_;
  std::unique_ptr<MqttClient> client_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable settled_;
  DeliveryQueue queue_;
  std::map<std::string, Retained> retained_;  // by topic, the gateway's status included
  std::string heartbeat_;                     // the latest, not yet published
  std::string state_problem_;
  bool connected_ = false;
  bool failure_logged_ = false;  // since the last connection that worked
  bool stopping_ = false;
  bool finished_ = false;
  std::uint64_t reported_drops_ = 0;
  // Events up to this id are kept by the ledger and may go to the broker.
  std::uint64_t kept_through_ = UINT64_MAX;
  std::thread pump_;
};

struct MqttOutput::Made {
  std::unique_ptr<MqttOutput> output;
  std::string error;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_MQTT_OUTPUT_H_

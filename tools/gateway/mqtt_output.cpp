/*
 * Carries events, statuses and heartbeats to the broker through one pump thread. Callers store
 * their work under mutex_ and notify wake_; pump() publishes due statuses, then the waiting
 * heartbeat, then events in batches, releasing the mutex around client calls. Acknowledgements
 * arrive on the client's network thread in on_published(), which settles events with the ledger.
 * That thread also switches connected_, and the pump sleeps while it is false. Call stop() before
 * destruction if the offline status is to be sent, since the destructor only ends the threads.
 */
#include "tools/gateway/mqtt_output.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "tools/gateway/event_json.h"
#include "tools/gateway/mqtt_secret.h"

namespace quorlin::gateway {
namespace {

// Events handed to the client per turn of the pump.
constexpr std::size_t kPumpBatch = 64;

}  // namespace

MqttOutput::Made MqttOutput::make(const MqttConfig& config, const std::string& gateway, LogSink log,
                                  DeliveryLedger* ledger) {
  Made made;
  // MQTT allows + and # in subscriptions but not in the topic of a publication, so with such a
  // prefix no publication could succeed.
  if (config.prefix.find_first_of("+#") != std::string::npos) {
    made.error = "the MQTT prefix " + config.prefix + " holds a wildcard (+ or #)";
    return made;
  }
  if (config.qos < 0 || config.qos > 2) {
    made.error = "the MQTT QoS must be 0, 1 or 2";
    return made;
  }
  PasswordOutcome password = read_password(config);
  if (!password.error.empty()) {
    made.error = "MQTT password: " + password.error;
    return made;
  }
  std::unique_ptr<MqttOutput> output(new MqttOutput(config, gateway, std::move(log), ledger));
  // The callbacks hold this raw pointer. It survives the move into made.output, and the destructor
  // stops the client's thread before the members the callbacks use are destroyed.
  MqttOutput* self = output.get();
  MqttCallbacks callbacks;
  callbacks.connected = [self](MqttResult result, std::string text) {
    self->on_connected(result, text);
  };
  callbacks.disconnected = [self](bool expected, std::string text) {
    self->on_disconnected(expected, text);
  };
  callbacks.published = [self](int mid) { self->on_published(mid); };
  callbacks.problem = [self](std::string text) {
    if (self->log_) self->log_("warning", "MQTT: " + text);
  };
  const std::string client_id =
      config.client_id.empty() ? "quorlin-gateway-" + gateway : config.client_id;
  // The broker publishes this retained message itself if the connection ends without a DISCONNECT.
  // It shares the status topic with the online message, which on_connected() sends again to
  // replace it.
  MqttWill will{output->topics_.status(), output->gateway_status("offline", "connection lost"), 1,
                true};
  MqttClient::Made client =
      MqttClient::make(config, client_id, password.password, will, std::move(callbacks));
  if (!client.client) {
    made.error = client.text;
    return made;
  }
  output->client_ = std::move(client.client);
  // client_ is already set, because the pump uses it without a check. Starting before the
  // connection is harmless: the pump waits until on_connected() sets connected_.
  output->pump_ = std::thread([self] { self->pump(); });
  const MqttResult started = output->client_->start(config.host, config.port, config.keepalive_s);
  if (started != MqttResult::kOk && retried(started) && output->log_) {
    output->log_("warning", "MQTT: broker " + config.host + ":" + std::to_string(config.port) +
                                ": " + std::string(result_text(started)) + "; retrying");
  }
  // Returning without moving output into made destroys it, which joins the pump and stops the
  // client.
  if (started != MqttResult::kOk && !retried(started)) {
    made.error = "MQTT broker " + config.host + ":" + std::to_string(config.port) + ": " +
                 std::string(result_text(started));
    return made;
  }
  made.output = std::move(output);
  return made;
}

MqttOutput::MqttOutput(const MqttConfig& config, const std::string& gateway, LogSink log,
                       DeliveryLedger* ledger)
    : config_(config),
      gateway_(gateway),
      log_(std::move(log)),
      ledger_(ledger),
      topics_(config.prefix, gateway),
      queue_(config.queue, kInFlightWindow) {
  // What the last run left unacknowledged goes first, with its own ids.
  if (ledger_ != nullptr) {
    // Closes the gate that the default UINT64_MAX leaves open: with a ledger, an event may go only
    // when its id is at most kept_through_. Without a ledger the value stays at the maximum and
    // events pass at once.
    kept_through_ = 0;
    ledger_->on_kept([this](std::uint64_t id) {
      {
        std::lock_guard lock(mutex_);
        kept_through_ = std::max(kept_through_, id);
      }
      wake_.notify_one();
    });
    for (const TagEvent& event : ledger_->undelivered()) {
      // The queue limit holds here too: with a limit of 3 and five undelivered events, the first
      // two are pushed out and settled with the ledger.
      const std::optional<std::uint64_t> dropped =
          queue_.push({event.id, topics_.reader_events(event.reader), to_json(event).dump()});
      if (dropped) ledger_->settled(*dropped);
      kept_through_ = std::max(kept_through_, event.id);
    }
  }
}

MqttOutput::~MqttOutput() {
  // The registered callback captures this, so it is replaced before anything it touches goes away.
  if (ledger_ != nullptr) ledger_->on_kept({});
  {
    std::lock_guard lock(mutex_);
    finished_ = true;
  }
  wake_.notify_all();
  // After stop() the pump is no longer joinable and the client's stop() returns at once, so
  // running both again does nothing.
  if (pump_.joinable()) pump_.join();
  if (client_) client_->stop();
}

// The online form reads queue_ and state_problem_, so its callers hold mutex_. The offline form
// reads neither, which lets make() build the will without the lock.
std::string MqttOutput::gateway_status(const char* state, const std::string& reason) const {
  nlohmann::json json{{"gateway", gateway_}, {"state", state}};
  if (!reason.empty()) json["reason"] = reason;
  if (std::string_view(state) == "online") {
    json["dropped_events"] = queue_.dropped();
    json["state_problem"] =
        state_problem_.empty() ? nlohmann::json(nullptr) : nlohmann::json(state_problem_);
    json["timestamp"] = rfc3339(Clock::now());
  }
  return json.dump();
}

void MqttOutput::event(const TagEvent& event) {
  std::string payload = to_json(event).dump();
  // The ledger hears of it before the pump can acknowledge it; what the
  // ledger keeps goes to the broker only once kept, so that a gateway
  // killed at any moment has announced nothing it will not remember.
  const bool held = ledger_ != nullptr && ledger_->awaiting(event);
  std::optional<std::uint64_t> dropped;
  {
    std::lock_guard lock(mutex_);
    if (!held) kept_through_ = std::max(kept_through_, event.id);
    dropped = queue_.push({event.id, topics_.reader_events(event.reader), std::move(payload)});
  }
  // A dropped event is settled like a delivered one. Ledger calls are made without mutex_, because
  // the on_kept callback takes it.
  if (dropped && ledger_ != nullptr) ledger_->settled(*dropped);
  wake_.notify_one();
}

void MqttOutput::reader_status(const ReaderStatus& status) {
  std::string payload = to_json(status).dump();
  {
    std::lock_guard lock(mutex_);
    // Keyed by topic, so a newer status replaces one not yet sent. The entry stays after
    // publication for on_connected() to mark due again.
    retained_[topics_.reader_status(status.reader)] = {std::move(payload), true};
  }
  wake_.notify_one();
}

void MqttOutput::heartbeat(const Heartbeat& heartbeat) {
  // Has to come before the lock below: it takes mutex_ itself, and std::mutex is not recursive.
  set_state_problem(heartbeat.state_problem);
  std::string payload = to_json(heartbeat).dump();
  {
    std::lock_guard lock(mutex_);
    // A heartbeat missed while the broker is away is not worth keeping:
    // only the latest waits.
    heartbeat_ = std::move(payload);
  }
  wake_.notify_one();
}

void MqttOutput::set_state_problem(const std::string& problem) {
  {
    std::lock_guard lock(mutex_);
    // Heartbeats repeat the same problem text, and this keeps each one from publishing the status
    // again.
    if (problem == state_problem_) return;
    state_problem_ = problem;
    // Once stop() has begun, an online status would overwrite the offline one waiting under the
    // same topic.
    if (!stopping_) retained_[topics_.status()] = {gateway_status("online", ""), true};
  }
  wake_.notify_one();
}

bool MqttOutput::connected() const {
  std::lock_guard lock(mutex_);
  return connected_;
}

std::uint64_t MqttOutput::queue_depth() const {
  std::lock_guard lock(mutex_);
  return queue_.depth();
}

std::uint64_t MqttOutput::dropped() const {
  std::lock_guard lock(mutex_);
  return queue_.dropped();
}

void MqttOutput::on_connected(MqttResult result, const std::string& text) {
  {
    std::lock_guard lock(mutex_);
    if (result != MqttResult::kOk) {
      connected_ = false;
      // The network thread keeps retrying, so a refusal is logged once until a connection
      // succeeds.
      if (!failure_logged_ && log_) {
        log_("error", "MQTT: the broker " + config_.host + ":" + std::to_string(config_.port) +
                          " refused the connection: " + text + "; retrying");
      }
      failure_logged_ = true;
      return;
    }
    connected_ = true;
    failure_logged_ = false;
    // A restarted broker may have lost what it retained: publish it again,
    // the gateway's status first with what was dropped meanwhile.
    for (auto& [topic, retained] : retained_) retained.due = true;
    if (!stopping_) retained_[topics_.status()] = {gateway_status("online", ""), true};
    reported_drops_ = queue_.dropped();
    if (log_) {
      log_("info", "MQTT: connected to " + config_.host + ":" + std::to_string(config_.port) +
                       (reported_drops_ > 0
                            ? "; " + std::to_string(reported_drops_) + " events dropped so far"
                            : std::string()));
    }
  }
  wake_.notify_all();
}

void MqttOutput::on_disconnected(bool expected, const std::string& text) {
  {
    std::lock_guard lock(mutex_);
    // The old value separates a lost connection from an attempt that was never accepted.
    const bool was = connected_;
    connected_ = false;
    if (!expected && was && log_) log_("warning", "MQTT: lost the broker: " + text);
    // An attempt that ends before the broker accepts it (a TLS handshake
    // the broker turns down after it seemed done): once, until one works.
    if (!expected && !was && !failure_logged_ && log_) {
      log_("warning", "MQTT: the broker " + config_.host + ":" + std::to_string(config_.port) +
                          " closed the connection before accepting it: " + text + "; retrying");
      failure_logged_ = true;
    }
  }
  wake_.notify_all();
}

void MqttOutput::on_published(int mid) {
  std::optional<std::uint64_t> id;
  {
    std::lock_guard lock(mutex_);
    // Empty for a status or heartbeat, and also when the acknowledgement overtook the pump's
    // sent(). In that second case sent() returns true and the pump settles the event instead.
    id = queue_.acknowledged(mid);
    if (queue_.settled()) settled_.notify_all();
  }
  if (id && ledger_ != nullptr) ledger_->settled(*id);
  wake_.notify_one();
}

bool MqttOutput::publish_other(std::unique_lock<std::mutex>& lock, const std::string& topic,
                               const std::string& payload, bool retain) {
  // Counted before the lock is released, so that settled() stays false during the handover and an
  // early acknowledgement is remembered rather than ignored.
  queue_.take_other();
  lock.unlock();
  int mid = 0;
  const MqttResult result = client_->publish(topic, payload, config_.qos, retain, &mid);
  lock.lock();
  if (result != MqttResult::kOk) {
    queue_.unsent(std::nullopt);
    if (result != MqttResult::kNoConnection && log_) {
      log_("error", "MQTT: cannot publish to " + topic + ": " + std::string(result_text(result)));
    }
    // False asks the caller to try again after a reconnection. Other failures return true: the
    // message is given up, since repeating it would fail the same way.
    return result != MqttResult::kNoConnection;
  }
  queue_.sent(mid, std::nullopt);
  return true;
}

void MqttOutput::pump() {
  std::unique_lock lock(mutex_);
  while (true) {
    // While disconnected, new work does not wake the pump for long: the predicate stays false
    // until on_connected() or a shutdown changes it.
    wake_.wait(lock, [this] {
      if (finished_) return true;
      if (!connected_) return false;
      if (!heartbeat_.empty() || queue_.ready(kept_through_)) return true;
      for (const auto& [topic, retained] : retained_) {
        if (retained.due) return true;
      }
      return false;
    });
    if (finished_) return;
    for (auto& [topic, retained] : retained_) {
      if (!retained.due) continue;
      // Cleared before publish_other() releases the lock, so a newer payload stored meanwhile sets
      // it again and is not lost. The payload is copied for the same reason; std::map keeps the
      // iterator valid across insertions.
      retained.due = false;
      const std::string payload = retained.payload;
      if (!publish_other(lock, topic, payload, true)) {
        retained_[topic].due = true;
        break;
      }
      if (!connected_) break;
    }
    if (!connected_) continue;
    if (!heartbeat_.empty()) {
      std::string payload = std::move(heartbeat_);
      // A moved-from string has no guaranteed content, and an empty heartbeat_ is what marks that
      // none is waiting.
      heartbeat_.clear();
      publish_other(lock, topics_.heartbeat(), payload, false);
    }
    std::vector<QueuedMessage> batch;
    std::vector<std::pair<MqttResult, int>> results;
    std::vector<std::uint64_t> settled_ids;
    // Runs until take() gives nothing: the queue is empty, its front event is not yet kept by the
    // ledger, or the window is full.
    while (connected_ && !finished_) {
      // A batch at a time, so that the lock is taken twice per batch rather
      // than per event.
      batch.clear();
      while (batch.size() < kPumpBatch) {
        std::optional<QueuedMessage> message = queue_.take(kept_through_);
        if (!message) break;
        batch.push_back(std::move(*message));
      }
      if (batch.empty()) break;
      lock.unlock();
      results.assign(batch.size(), {MqttResult::kNoConnection, 0});
      std::size_t handed = 0;
      for (; handed < batch.size(); ++handed) {
        const QueuedMessage& message = batch[handed];
        results[handed].first = client_->publish(message.topic, message.payload, config_.qos, false,
                                                 &results[handed].second);
        // Leaves handed at the first message not accepted for lack of a connection. Messages
        // before it have a final result; it and those after it are returned to the queue.
        if (results[handed].first == MqttResult::kNoConnection) break;
      }
      lock.lock();
      settled_ids.clear();
      for (std::size_t i = 0; i < handed; ++i) {
        const auto [result, mid] = results[i];
        if (result == MqttResult::kOk) {
          // True when on_published() saw this mid first and could not name the event, so settling
          // it falls to this loop.
          if (queue_.sent(mid, batch[i].id)) settled_ids.push_back(batch[i].id);
          continue;
        }
        // Not a matter of waiting: this one can never go; the rest can.
        queue_.abandon();
        settled_ids.push_back(batch[i].id);
        if (log_) {
          log_("error", "MQTT: dropped event " + std::to_string(batch[i].id) + ": " +
                            std::string(result_text(result)));
        }
      }
      // What the lost connection kept back goes to the front, in order.
      for (std::size_t i = batch.size(); i-- > handed;) queue_.unsent(std::move(batch[i]));
      if (!settled_ids.empty() && ledger_ != nullptr) {
        lock.unlock();
        for (const std::uint64_t id : settled_ids) ledger_->settled(id);
        lock.lock();
      }
      if (handed < batch.size()) break;
    }
  }
}

// Both waits share one deadline: with a bound of 5 s, a queue that drains in 3 s leaves 2 s for
// the offline status. If the broker stays away, the wait ends at the deadline and the shutdown
// goes on.
void MqttOutput::stop(std::chrono::milliseconds bound) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  std::unique_lock lock(mutex_);
  if (stopping_) return;
  stopping_ = true;
  wake_.notify_all();
  // Everything queued, then the offline status, each within the bound.
  settled_.wait_until(lock, deadline, [this] { return queue_.settled(); });
  retained_[topics_.status()] = {gateway_status("offline", "stopped"), true};
  wake_.notify_all();
  // A cleared due flag only shows that the pump picked the status up; settled() also waits for its
  // acknowledgement.
  settled_.wait_until(lock, deadline,
                      [this] { return !retained_[topics_.status()].due && queue_.settled(); });
  finished_ = true;
  // The pump needs mutex_ to see finished_ and return, so joining with the lock held would
  // deadlock.
  lock.unlock();
  wake_.notify_all();
  if (pump_.joinable()) pump_.join();
  client_->stop();
}

}  // namespace quorlin::gateway

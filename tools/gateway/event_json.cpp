/*
 * Turns tag events, reader statuses and heartbeats into JSON objects. The to_json overloads build
 * each object from nested braces, which nlohmann::json reads as an object when every element is a
 * pair led by a string, and send enum values and times through the helpers above them. Keys that
 * belong to one kind or state only are added after the common ones. No state is kept here between
 * calls.
 */
#include "tools/gateway/event_json.h"

#include "tools/common/utc_time.h"

namespace quorlin::gateway {
namespace {

// Both branches are spelled as json because nullptr and a string share no common type for the
// conditional.
nlohmann::json text_or_null(const std::string& text) {
  return text.empty() ? nlohmann::json(nullptr) : nlohmann::json(text);
}

}  // namespace

const char* event_name(EventKind kind) {
  switch (kind) {
    case EventKind::kArrived:
      return "arrived";
    case EventKind::kDeparted:
      return "departed";
    case EventKind::kMoved:
      return "moved";
    case EventKind::kSeen:
      return "seen";
  }
  // A value outside the enumerators ends up here, so callers get a string and not a null pointer.
  return "seen";
}

const char* state_name(ReaderState state) {
  switch (state) {
    case ReaderState::kConnecting:
      return "connecting";
    case ReaderState::kOnline:
      return "online";
    case ReaderState::kOffline:
      return "offline";
  }
  return "offline";
}

std::string rfc3339(TimePoint time) {
  return tools::utc_text(time);
}

nlohmann::json to_json(const TagEvent& event) {
  nlohmann::json json{{"id", event.id},
                      {"gateway", event.gateway},
                      {"reader", event.reader},
                      {"zone", text_or_null(event.zone)},
                      {"event", event_name(event.kind)},
                      {"epc", event.epc},
                      {"tid", text_or_null(event.tid)},
                      {"antenna", event.antenna},
                      {"first_seen", rfc3339(event.first_seen)},
                      {"last_seen", rfc3339(event.last_seen)},
                      {"count", event.count},
                      {"timestamp", rfc3339(event.timestamp)}};
  // A move out of no zone gives a null previous_zone; for the other kinds the key is absent.
  if (event.kind == EventKind::kMoved) json["previous_zone"] = text_or_null(event.previous_zone);
  return json;
}

nlohmann::json to_json(const ReaderStatus& status) {
  nlohmann::json json{{"reader", status.reader},
                      {"state", state_name(status.state)},
                      {"timestamp", rfc3339(status.timestamp)}};
  if (status.state == ReaderState::kOffline) json["reason"] = status.reason;
  if (status.state == ReaderState::kOnline) json["information"] = status.information;
  return json;
}

nlohmann::json to_json(const Heartbeat& heartbeat) {
  // Made an object up front: a default json is null, so a gateway without readers would otherwise
  // report null instead of {}.
  nlohmann::json readers = nlohmann::json::object();
  for (const auto& [name, health] : heartbeat.readers) {
    readers[name] = {{"reads_per_second", health.reads_per_second},
                     {"reconnects", health.reconnects},
                     {"garbage_frames", health.garbage_frames}};
  }
  return {{"gateway", heartbeat.gateway},
          {"uptime_s", heartbeat.uptime.count()},
          {"readers", readers},
          {"queue_depth", heartbeat.queue_depth},
          {"dropped_events", heartbeat.dropped_events},
          {"evicted_tags", heartbeat.evicted_tags},
          {"state_problem", text_or_null(heartbeat.state_problem)},
          {"timestamp", rfc3339(heartbeat.timestamp)}};
}

}  // namespace quorlin::gateway

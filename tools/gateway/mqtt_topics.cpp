/*
 * Builds the gateway's MQTT topics by joining a prefix fixed at construction with reader names
 * reduced to one level each.
 */
#include "tools/gateway/mqtt_topics.h"

namespace quorlin::gateway {

std::string topic_level(const std::string& name) {
  if (name.empty()) return "_";
  std::string level = name;
  for (char& c : level) {
    if (c == '+' || c == '#' || c == '/' || c == '\0') c = '_';
  }
  return level;
}

// Only the default prefix goes through topic_level; a given one keeps its inner slashes as levels.
// Trailing slashes go, so plant// becomes plant, but a lone / stays.
MqttTopics::MqttTopics(const std::string& prefix, const std::string& gateway)
    : prefix_(prefix.empty() ? "quorlin/" + topic_level(gateway) : prefix) {
  while (prefix_.size() > 1 && prefix_.back() == '/') prefix_.pop_back();
}

std::string MqttTopics::reader_status(const std::string& reader) const {
  return prefix_ + "/readers/" + topic_level(reader) + "/status";
}

std::string MqttTopics::reader_events(const std::string& reader) const {
  return prefix_ + "/readers/" + topic_level(reader) + "/events";
}

}  // namespace quorlin::gateway

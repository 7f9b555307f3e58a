// Where the gateway publishes, under its prefix (quorlin/<gateway name> by
// default):
//   <prefix>/status                  retained; the last will says offline
//   <prefix>/readers/<name>/status   retained
//   <prefix>/readers/<name>/events   arrived, departed, moved, seen
//   <prefix>/heartbeat
#ifndef QUORLIN_TOOLS_GATEWAY_MQTT_TOPICS_H_
#define QUORLIN_TOOLS_GATEWAY_MQTT_TOPICS_H_

#include <string>

namespace quorlin::gateway {

class MqttTopics {
 public:
  // prefix empty: quorlin/<gateway>.
  MqttTopics(const std::string& prefix, const std::string& gateway);

  const std::string& prefix() const { return prefix_; }
  std::string status() const { return prefix_ + "/status"; }
  std::string heartbeat() const { return prefix_ + "/heartbeat"; }
  std::string reader_status(const std::string& reader) const;
  std::string reader_events(const std::string& reader) const;

 private:
  std::string prefix_;
};

// A name as one topic level: the wildcards + and #, the separator / and
// NUL cannot stand in a published topic, so each becomes _; an empty name
// becomes _.
std::string topic_level(const std::string& name);

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_MQTT_TOPICS_H_

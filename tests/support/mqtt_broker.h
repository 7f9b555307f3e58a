// Debian's mosquitto broker and mosquitto_sub subscriber, run by a test on
// a free loopback port: the broker ready once it accepts a connection, the
// subscriber once a probe it subscribed to comes back through it.
#ifndef QUORLIN_TESTS_SUPPORT_MQTT_BROKER_H_
#define QUORLIN_TESTS_SUPPORT_MQTT_BROKER_H_

#include <memory>
#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace quorlin::test {

struct BrokerSettings {
  bool persistence = false;  // sessions and queued messages survive a restart
  // user:password lines; the broker then refuses anonymous clients.
  std::vector<std::pair<std::string, std::string>> users;
  // A TLS listener with these files (PEM); empty: plain TCP.
  std::string ca_file, cert_file, key_file;
  bool require_certificate = false;  // clients must show one the CA signed
};

class Broker {
 public:
  // dir: a folder of the test's for the broker's files.
  Broker(std::string dir, BrokerSettings settings);
  ~Broker();
  // Starts it on port (0: a free one; the same one again on a restart);
  // false if it did not accept connections within 10 s.
  bool start(int port = 0);
  // SIGTERM (it saves what it persists) or SIGKILL.
  void stop(int signal_number);
  int port() const { return port_; }
  std::string log() const;

 private:
  std::string dir_;
  BrokerSettings settings_;
  int port_ = 0;
  std::unique_ptr<ChildProcess> process_;
};

struct SubscriberSettings {
  std::vector<std::string> topics;
  std::string client_id;  // with clean = false: a session the broker keeps
  bool clean = true;
  std::string ca_file;              // TLS
  std::string cert_file, key_file;  // a client certificate
};

class Subscriber {
 public:
  // Subscribes through the broker on port; false unless a probe came back
  // within 10 s.
  bool start(int port, const SubscriberSettings& settings);
  void stop();
  // "topic payload" lines received, the probes left out.
  std::vector<std::string> lines() const;
  // The payloads on topics ending with suffix.
  std::vector<std::string> payloads(const std::string& suffix) const;

 private:
  ChildProcess process_;
  std::string probe_;
};

// mosquitto_pub, once, QoS 1; its exit code.
int publish_once(int port, const std::string& topic, const std::string& payload, bool retain,
                 const SubscriberSettings& tls = {});

}  // namespace quorlin::test

#endif  // QUORLIN_TESTS_SUPPORT_MQTT_BROKER_H_

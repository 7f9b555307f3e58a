// The broker password, read from a file or the environment. It has no
// way to be printed: nothing can put it into a log line by accident.
#ifndef QUORLIN_TOOLS_GATEWAY_MQTT_SECRET_H_
#define QUORLIN_TOOLS_GATEWAY_MQTT_SECRET_H_

#include <optional>
#include <string>

#include "tools/gateway/config.h"

namespace quorlin::gateway {

class Secret {
 public:
  Secret() = default;
  explicit Secret(std::string value) : value_(std::move(value)) {}
  Secret(const Secret&) = delete;
  Secret& operator=(const Secret&) = delete;
  Secret(Secret&&) = default;
  Secret& operator=(Secret&&) = default;
  ~Secret();
  // For the one call that hands it to the MQTT library.
  const char* reveal() const { return value_.c_str(); }

 private:
  std::string value_;
};

struct PasswordOutcome {
  std::optional<Secret> password;  // nullopt: no password configured
  std::string error;               // why it could not be read, without it
};

// The password the configuration names: the first line of password_file,
// or password_env's value. Both named, or one named and missing, is an
// error.
PasswordOutcome read_password(const MqttConfig& login);

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_MQTT_SECRET_H_

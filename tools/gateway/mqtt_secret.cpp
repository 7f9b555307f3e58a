/*
 * Reads the broker password from the single source the configuration names into a Secret that
 * overwrites its bytes on destruction; with no source named, both password and error stay empty.
 */
#include "tools/gateway/mqtt_secret.h"

#include <cstdlib>
#include <fstream>

namespace quorlin::gateway {

Secret::~Secret() {
  // Wipe it before the memory goes back to the heap.
  volatile char* bytes = value_.data();
  // The writes go through a volatile pointer, so the compiler cannot drop them as stores to dying
  // memory.
  for (std::size_t i = 0; i < value_.size(); ++i) bytes[i] = 0;
}

PasswordOutcome read_password(const MqttConfig& login) {
  PasswordOutcome outcome;
  if (!login.password_file.empty() && !login.password_env.empty()) {
    outcome.error = "give password_file or password_env, not both";
    return outcome;
  }
  if (!login.password_file.empty()) {
    std::ifstream in(login.password_file);
    std::string line;
    // An empty file fails here, while a blank first line gives a password that is set but empty.
    if (!in || !std::getline(in, line)) {
      outcome.error = "cannot read the password file " + login.password_file;
      return outcome;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    outcome.password.emplace(std::move(line));
  } else if (!login.password_env.empty()) {
    const char* value = std::getenv(login.password_env.c_str());
    if (value == nullptr) {
      outcome.error = "the environment variable " + login.password_env + " is not set";
      return outcome;
    }
    outcome.password.emplace(value);
  }
  return outcome;
}

}  // namespace quorlin::gateway

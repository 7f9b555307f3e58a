// libmosquitto, wrapped once: the handle, its network thread and its
// callbacks live here, and its error codes become MqttResult at this edge.
// Nothing else in the gateway includes mosquitto.h.
#ifndef QUORLIN_TOOLS_GATEWAY_MQTT_CLIENT_H_
#define QUORLIN_TOOLS_GATEWAY_MQTT_CLIENT_H_

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "tools/gateway/config.h"
#include "tools/gateway/mqtt_secret.h"

struct mosquitto;

namespace quorlin::gateway {

enum class MqttResult {
  kOk,
  kNoConnection,  // not connected now; the network thread reconnects
  kRefused,       // the broker refused the login or the client
  kTls,           // a TLS file or handshake failed
  kInvalid,       // a bad argument (topic, QoS, payload too large)
  kNoMemory,
  kNetwork,  // the OS refused a socket operation, or a name did not resolve
  kProtocol,
  kOther,
};

// What a result means, for a log line.
std::string_view result_text(MqttResult result);
// Whether the network thread tries again after this result of a
// connection: the broker away, refusing, or failing the TLS handshake.
bool retried(MqttResult result);

struct MqttWill {
  std::string topic;
  std::string payload;
  int qos = 1;
  bool retain = true;
};

// Called on libmosquitto's network thread; they must not call back into
// the client while holding a lock that publish() callers also take.
struct MqttCallbacks {
  // The broker accepted the connection (ok) or refused it (why).
  std::function<void(MqttResult result, std::string text)> connected;
  // The connection ended; expected is true after disconnect().
  std::function<void(bool expected, std::string text)> disconnected;
  // The broker acknowledged the publication with this message id (QoS 1
  // and 2), or it left the socket (QoS 0).
  std::function<void(int mid)> published;
  // libmosquitto's own warnings and errors (a TLS handshake that failed, a
  // connection refused by the OS); it never logs the password.
  std::function<void(std::string text)> problem;
};

// Publications handed to the broker without an acknowledgement, at most.
inline constexpr unsigned int kInFlightWindow = 1000;

class MqttClient {
 public:
  MqttClient(const MqttClient&) = delete;
  MqttClient& operator=(const MqttClient&) = delete;
  // Stops the network thread and frees the handle.
  ~MqttClient();

  struct Made;
  // A client configured with the settings (protocol, TLS, login, will),
  // not yet connected; or why not.
  static Made make(const MqttConfig& settings, const std::string& client_id,
                   const std::optional<Secret>& password, const MqttWill& will,
                   MqttCallbacks callbacks);

  // Starts the network thread and the first connection; the thread
  // reconnects with back-off from then on, after a failed first attempt
  // too when retried(result).
  [[nodiscard]] MqttResult start(const std::string& host, int port, int keepalive_seconds);
  // Hands a publication to the network thread; mid is its message id.
  [[nodiscard]] MqttResult publish(const std::string& topic, std::string_view payload, int qos,
                                   bool retain, int* mid);
  // Sends DISCONNECT (the will is not published) and stops the thread.
  void stop();

 private:
  MqttClient() = default;
  static void on_connect(mosquitto* handle, void* self, int code);
  static void on_disconnect(mosquitto* handle, void* self, int code);
  static void on_publish(mosquitto* handle, void* self, int mid);
  static void on_log(mosquitto* handle, void* self, int level, const char* text);

  mosquitto* handle_ = nullptr;
  MqttCallbacks callbacks_;
  std::atomic<bool> stopping_{false};
  bool started_ = false;
};

struct MqttClient::Made {
  std::unique_ptr<MqttClient> client;
  MqttResult result = MqttResult::kOk;
  std::string text;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_MQTT_CLIENT_H_

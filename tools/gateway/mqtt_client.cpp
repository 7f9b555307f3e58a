/*
 * Configures a mosquitto handle, runs it on the library's own network thread and passes what
 * happens there to the std::function members of callbacks_. make() sets options and handlers
 * before start() launches that thread, so nothing is reported to a half-configured client. The
 * handle carries the object's address as user data, and the static handlers cast it back to reach
 * callbacks_. stop() ends the thread before the destructor frees the handle.
 */
#include "tools/gateway/mqtt_client.h"

#include <mosquitto.h>

#include <algorithm>
#include <mutex>

namespace quorlin::gateway {
namespace {

// The grouping decides more than the wording, because retried() works on the result: a failed name
// lookup (MOSQ_ERR_EAI) becomes kNetwork and is retried, a bad argument becomes kInvalid and is
// not. A code without a case here ends as kOther, which is not retried.
MqttResult from_mosquitto(int code) {
  switch (code) {
    case MOSQ_ERR_SUCCESS:
      return MqttResult::kOk;
    case MOSQ_ERR_NOMEM:
      return MqttResult::kNoMemory;
    case MOSQ_ERR_PROTOCOL:
    case MOSQ_ERR_MALFORMED_PACKET:
    case MOSQ_ERR_DUPLICATE_PROPERTY:
      return MqttResult::kProtocol;
    case MOSQ_ERR_INVAL:
    case MOSQ_ERR_PAYLOAD_SIZE:
    case MOSQ_ERR_MALFORMED_UTF8:
    case MOSQ_ERR_QOS_NOT_SUPPORTED:
    case MOSQ_ERR_OVERSIZE_PACKET:
    case MOSQ_ERR_NOT_SUPPORTED:
      return MqttResult::kInvalid;
    case MOSQ_ERR_NO_CONN:
    case MOSQ_ERR_CONN_LOST:
    case MOSQ_ERR_KEEPALIVE:
      return MqttResult::kNoConnection;
    case MOSQ_ERR_CONN_REFUSED:
    case MOSQ_ERR_AUTH:
    case MOSQ_ERR_ACL_DENIED:
      return MqttResult::kRefused;
    case MOSQ_ERR_TLS:
    case MOSQ_ERR_TLS_HANDSHAKE:
      return MqttResult::kTls;
    case MOSQ_ERR_ERRNO:
    case MOSQ_ERR_EAI:
    case MOSQ_ERR_LOOKUP:
      return MqttResult::kNetwork;
    default:
      return MqttResult::kOther;
  }
}

// mosquitto_lib_init once per process, before the first handle.
void init_library_once() {
  // Concurrent first callers block in call_once until the initialisation has finished, so none of
  // them reaches mosquitto_new() too early.
  static std::once_flag once;
  std::call_once(once, [] { mosquitto_lib_init(); });
}

// Reconnection waits grow from the first to the max, in whole seconds (the
// library's unit).
constexpr unsigned int kReconnectFirstSeconds = 1;
constexpr unsigned int kReconnectMaxSeconds = 30;

// MQTT 5 reason codes start at 128 for a refusal; 3.1.1 CONNACK codes are
// 1 to 5.
constexpr int kFirstV5ReasonCode = 128;

}  // namespace

// MqttOutput::make() asks this about the result of start(): true keeps the output and warns, false
// gives up with an error. kOk also gives false, so success has to be tested separately.
bool retried(MqttResult result) {
  return result == MqttResult::kNetwork || result == MqttResult::kNoConnection ||
         result == MqttResult::kTls || result == MqttResult::kRefused;
}

std::string_view result_text(MqttResult result) {
  switch (result) {
    case MqttResult::kOk:
      return "ok";
    case MqttResult::kNoConnection:
      return "not connected to the broker";
    case MqttResult::kRefused:
      return "the broker refused the connection";
    case MqttResult::kTls:
      return "TLS failed";
    case MqttResult::kInvalid:
      return "invalid MQTT argument";
    case MqttResult::kNoMemory:
      return "out of memory";
    case MqttResult::kNetwork:
      return "network error";
    case MqttResult::kProtocol:
      return "MQTT protocol error";
    case MqttResult::kOther:
      break;
  }
  // Reached by kOther and by a value outside the enum. With no default label, the compiler can
  // warn when a new enumerator lacks a case.
  return "MQTT error";
}

// Also runs for a client that make() abandons: stop() returns at once when start() never ran, and
// handle_ is null if mosquitto_new() failed.
MqttClient::~MqttClient() {
  stop();
  if (handle_ != nullptr) mosquitto_destroy(handle_);
}

MqttClient::Made MqttClient::make(const MqttConfig& settings, const std::string& client_id,
                                  const std::optional<Secret>& password, const MqttWill& will,
                                  MqttCallbacks callbacks) {
  init_library_once();
  Made made;
  std::unique_ptr<MqttClient> client(new MqttClient());
  client->callbacks_ = std::move(callbacks);
  // The raw pointer comes back as self in every handler. Moving the unique_ptr later does not move
  // the object, so the address stays valid until the destructor.
  client->handle_ = mosquitto_new(client_id.c_str(), true, client.get());
  if (client->handle_ == nullptr) {
    made.result = MqttResult::kNoMemory;
    made.text = "cannot make an MQTT client";
    return made;
  }
  mosquitto* handle = client->handle_;
  // Moves made out, so a caller of this lambda must return at once. The local client then goes out
  // of scope and its destructor frees the handle.
  auto failed = [&made](int code, std::string what) {
    made.result = from_mosquitto(code);
    made.text = std::move(what) + ": " + mosquitto_strerror(code);
    return std::move(made);
  };
  int code = mosquitto_int_option(handle, MOSQ_OPT_PROTOCOL_VERSION, MQTT_PROTOCOL_V5);
  if (code != MOSQ_ERR_SUCCESS) return failed(code, "MQTT protocol version");
  // Keeps small publications from being held back by Nagle's algorithm; a failure here does not
  // fail make().
  mosquitto_int_option(handle, MOSQ_OPT_TCP_NODELAY, 1);
  code = mosquitto_max_inflight_messages_set(handle, kInFlightWindow);
  if (code != MOSQ_ERR_SUCCESS) return failed(code, "MQTT in-flight window");
  // Without a user name the password is not used at all; a user name without a password passes
  // null for the password.
  if (!settings.username.empty()) {
    code = mosquitto_username_pw_set(handle, settings.username.c_str(),
                                     password ? password->reveal() : nullptr);
    if (code != MOSQ_ERR_SUCCESS) return failed(code, "MQTT login");
  }
  // TLS is configured only when ca_file is set; cert_file and key_file are ignored without it.
  // Empty paths become null because the library reads null, not an empty string, as no client
  // certificate.
  if (!settings.ca_file.empty()) {
    const char* cert = settings.cert_file.empty() ? nullptr : settings.cert_file.c_str();
    const char* key = settings.key_file.empty() ? nullptr : settings.key_file.c_str();
    code = mosquitto_tls_set(handle, settings.ca_file.c_str(), nullptr, cert, key, nullptr);
    if (code != MOSQ_ERR_SUCCESS) return failed(code, "MQTT TLS files");
  }
  // The will travels inside the CONNECT packet, so it has to be set before start().
  if (!will.topic.empty()) {
    code = mosquitto_will_set(handle, will.topic.c_str(), static_cast<int>(will.payload.size()),
                              will.payload.data(), will.qos, will.retain);
    if (code != MOSQ_ERR_SUCCESS) return failed(code, "MQTT last will");
  }
  mosquitto_reconnect_delay_set(handle, kReconnectFirstSeconds, kReconnectMaxSeconds, true);
  mosquitto_connect_callback_set(handle, &MqttClient::on_connect);
  mosquitto_disconnect_callback_set(handle, &MqttClient::on_disconnect);
  mosquitto_publish_callback_set(handle, &MqttClient::on_publish);
  mosquitto_log_callback_set(handle, &MqttClient::on_log);
  made.client = std::move(client);
  return made;
}

MqttResult MqttClient::start(const std::string& host, int port, int keepalive_seconds) {
  int code = mosquitto_loop_start(handle_);
  if (code != MOSQ_ERR_SUCCESS) return from_mosquitto(code);
  // Set as soon as the thread runs, before the connection result is known, so that stop() also
  // ends a thread whose first attempt failed.
  started_ = true;
  code = mosquitto_connect_async(handle_, host.c_str(), port, keepalive_seconds);
  return from_mosquitto(code);
}

MqttResult MqttClient::publish(const std::string& topic, std::string_view payload, int qos,
                               bool retain, int* mid) {
  // kOk means the library accepted the message, not that the broker has it. on_publish() reports
  // the same mid later, possibly before the caller has recorded it.
  return from_mosquitto(mosquitto_publish(
      handle_, mid, topic.c_str(), static_cast<int>(payload.size()), payload.data(), qos, retain));
}

void MqttClient::stop() {
  if (!started_) return;
  started_ = false;
  // Set before the disconnect so that on_disconnect(), on the network thread, reports the end as
  // expected even with a nonzero code. mosquitto_loop_stop() with false waits for the thread to
  // finish, which needs the disconnect first.
  stopping_ = true;
  mosquitto_disconnect(handle_);
  mosquitto_loop_stop(handle_, false);
}

void MqttClient::on_connect(mosquitto* /*handle*/, void* self, int code) {
  auto* client = static_cast<MqttClient*>(self);
  if (!client->callbacks_.connected) return;
  if (code == 0) {
    client->callbacks_.connected(MqttResult::kOk, "connected");
    return;
  }
  // The two code ranges have separate text tables: 135 is looked up as an MQTT 5 reason, 5 as a
  // 3.1.1 CONNACK code.
  std::string text =
      code >= kFirstV5ReasonCode ? mosquitto_reason_string(code) : mosquitto_connack_string(code);
  client->callbacks_.connected(MqttResult::kRefused, std::move(text));
}

void MqttClient::on_disconnect(mosquitto* /*handle*/, void* self, int code) {
  auto* client = static_cast<MqttClient*>(self);
  if (!client->callbacks_.disconnected) return;
  client->callbacks_.disconnected(code == 0 || client->stopping_, mosquitto_strerror(code));
}

void MqttClient::on_publish(mosquitto* /*handle*/, void* self, int mid) {
  auto* client = static_cast<MqttClient*>(self);
  if (client->callbacks_.published) client->callbacks_.published(mid);
}

void MqttClient::on_log(mosquitto* /*handle*/, void* self, int level, const char* text) {
  auto* client = static_cast<MqttClient*>(self);
  // level is a bit mask; notices, information and debug lines are discarded here.
  if ((level & (MOSQ_LOG_ERR | MOSQ_LOG_WARNING)) != 0 && client->callbacks_.problem) {
    client->callbacks_.problem(text);
  }
}

}  // namespace quorlin::gateway

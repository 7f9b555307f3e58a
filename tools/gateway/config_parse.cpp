/*
 * Turns TOML text into a GatewayConfig, or into a list of errors if something in it is wrong.
 * load_config hands a file's text to parse_config, which parses the syntax and then walks the
 * sections, wrapping each TOML table in a Table. Table's typed readers write a field when the key
 * is present and good, so an absent key leaves the default, and they note the keys asked for so
 * that unknown_keys, called last, can report the rest. Errors gather in one shared Checker while
 * checking goes on, and the config is handed out when there are none.
 */
#include "tools/gateway/config_parse.h"

#include <arpa/inet.h>

#include <toml++/toml.h>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "tools/common/hex.h"
#include "tools/gateway/llrp/constants.h"

namespace quorlin::gateway {
namespace {

// Baud rates a serial reader runs at, and the library's code for each.
struct BaudRate {
  int baud;
  int code;
};
constexpr BaudRate kBaudRates[] = {{9600, 0}, {19200, 1}, {38400, 2}, {57600, 5}, {115200, 6}};
// Has to stay the largest rate in kBaudRates: parse_link refuses a value above it before asking
// baud_code, so a faster row added to the table would be refused until this is raised too.
constexpr std::int64_t kMaxBaud = 115200;
constexpr int kMaxAddress = 0xFF;
constexpr int kMaxAntennaMask = 0xFF;
constexpr int kMaxTidWords = 32;
constexpr int kMaxUsbIndex = 767;  // slots 256 to 1023
constexpr int kMaxMaskBits = 255;
constexpr std::int64_t kMaxTableCapacity = 100'000'000;
constexpr std::int64_t kMaxQueue = 100'000'000;
constexpr std::int64_t kMaxPort = 65535;
constexpr std::int64_t kMinBodyLimit = 256;
constexpr std::int64_t kMaxBodyLimit = 16 * 1024 * 1024;
constexpr std::int64_t kMaxEventRing = 10'000'000;

// Collects errors against one file; each names the line of the node.
class Checker {
 public:
  explicit Checker(const std::string& file) : file_(file) {}

  void error(const toml::source_region& where, const std::string& key, const std::string& what) {
    std::ostringstream text;
    text << file_ << ':' << where.begin.line << ": " << key << ": " << what;
    errors_.push_back(text.str());
  }
  // Moves the list out, after which ok() no longer knows of the earlier errors. parse_config
  // therefore calls it last, after the checks that depend on ok().
  std::vector<std::string> take() { return std::move(errors_); }
  bool ok() const { return errors_.empty(); }

 private:
  const std::string& file_;
  std::vector<std::string> errors_;
};

// One table being read: each key taken is ticked off, and what is left over
// at the end is an unknown key.
class Table {
 public:
  Table(const toml::table& table, std::string path, Checker& check)
      : table_(table), path_(std::move(path)), check_(check) {}

  std::string key_path(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
  }
  // Ticks the key off whether or not it is there: asking for a key is what makes it a known one.
  // Gives null when the key is absent, which the typed readers take as "keep the default".
  const toml::node* find(std::string_view key) {
    taken_.insert(std::string(key));
    return table_.get(key);
  }
  bool has(std::string_view key) const { return table_.contains(key); }
  const toml::source_region& where() const { return table_.source(); }

  // A wrong type leaves *out as it was, so a check the caller makes on the value afterwards sees
  // the default and may add a second error.
  void string(std::string_view key, std::string* out) {
    const toml::node* node = find(key);
    if (node == nullptr) return;
    if (const auto* value = node->as_string()) {
      *out = value->get();
    } else {
      check_.error(node->source(), key_path(key), "expected a string");
    }
  }
  void boolean(std::string_view key, bool* out) {
    const toml::node* node = find(key);
    if (node == nullptr) return;
    if (const auto* value = node->as_boolean()) {
      *out = value->get();
    } else {
      check_.error(node->source(), key_path(key), "expected true or false");
    }
  }
  // T may be narrower than the TOML integer's 64 bits. The range is checked on the 64-bit value
  // before the cast, so low and high have to fit in T. Both ends are allowed: 0 to 255 takes 255
  // and refuses 256.
  template <typename T>
  void integer(std::string_view key, std::int64_t low, std::int64_t high, T* out) {
    const toml::node* node = find(key);
    if (node == nullptr) return;
    const auto* value = node->as_integer();
    if (value == nullptr || value->get() < low || value->get() > high) {
      check_.error(
          node->source(), key_path(key),
          "expected an integer from " + std::to_string(low) + " to " + std::to_string(high));
      return;
    }
    *out = static_cast<T>(value->get());
  }
  void number(std::string_view key, double low, double high, double* out) {
    const toml::node* node = find(key);
    if (node == nullptr) return;
    std::optional<double> number;
    // TOML tells 1 from 1.0, so at most one of these two lines sets number. Taking both lets
    // jitter = 1 stand for 1.0; a string leaves number empty.
    if (const auto* value = node->as_floating_point()) number = value->get();
    if (const auto* value = node->as_integer()) number = static_cast<double>(value->get());
    if (!number || *number < low || *number > high) {
      std::ostringstream text;
      text << "expected a number from " << low << " to " << high;
      check_.error(node->source(), key_path(key), text.str());
      return;
    }
    *out = *number;
  }
  void duration(std::string_view key, Milliseconds low, Milliseconds* out) {
    const toml::node* node = find(key);
    if (node == nullptr) return;
    Milliseconds value{};
    const auto* text = node->as_string();
    // The order counts: text is tested before it is dereferenced, and value is compared with low
    // after parse_duration has filled it. A bare integer such as 30 is refused, because a duration
    // carries its unit and so has to be a string.
    if (text == nullptr || !parse_duration(text->get(), &value) || value < low) {
      check_.error(node->source(), key_path(key),
                   "expected a duration such as \"500ms\", \"30s\", \"5m\", \"2h\" or \"7d\"" +
                       (low.count() > 0 ? ", at least " + std::to_string(low.count()) + "ms"
                                        : std::string()));
      return;
    }
    *out = value;
  }
  // A key that must not be here, with why.
  void refuse(std::string_view key, const std::string& why) {
    if (const toml::node* node = find(key)) check_.error(node->source(), key_path(key), why);
  }
  // Has to run after the last key is read; called earlier it would flag good keys. Nested tables
  // are not entered, as each has a Table and a call of its own.
  void unknown_keys() {
    for (const auto& [key, node] : table_) {
      if (taken_.count(std::string(key.str())) == 0) {
        check_.error(node.source(), key_path(key.str()), "unknown key");
      }
    }
  }

 private:
  const toml::table& table_;
  std::string path_;
  Checker& check_;
  std::set<std::string> taken_;
};

// The sub-table at key, or nothing (an error when key holds something else).
const toml::table* sub_table(Table& parent, std::string_view key, Checker& check) {
  const toml::node* node = parent.find(key);
  if (node == nullptr) return nullptr;
  if (const auto* table = node->as_table()) return table;
  check.error(node->source(), parent.key_path(key), "expected a table");
  return nullptr;
}

bool valid_name(const std::string& name) {
  if (name.empty()) return false;
  // The cast to unsigned char matters where char is signed: a UTF-8 byte of 0x80 or more would
  // otherwise be negative, count as below 0x21 and be refused. With it accented names pass, while
  // control characters and the space (0x20) do not.
  for (const char c : name) {
    // Names become MQTT topic levels: no wildcards, no separators.
    if (c == '/' || c == '+' || c == '#' || static_cast<unsigned char>(c) < 0x21 || c == 0x7F) {
      return false;
    }
  }
  return true;
}
constexpr const char* kNameRule = "expected a non-empty name without spaces, '/', '+' or '#'";

// "host:port": a dotted-decimal address or a host name, resolved when the
// link opens, so that a name that does not resolve is that reader's status.
bool parse_host_port(const std::string& text, std::string* host, int* port) {
  // Splits at the last colon, so "dock-3:4001" gives host "dock-3" and port 4001. An IPv6 address
  // fails the character check below. *host is written before that check, so on false it may hold a
  // rejected value.
  const std::size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return false;
  *host = text.substr(0, colon);
  for (const char c : *host) {
    const bool name_char = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!name_char) return false;
  }
  const std::string digits = text.substr(colon + 1);
  int value = 0;
  const auto [end, failure] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Both tests are needed: from_chars stops at the first non-digit without failing, so "4001x"
  // parses as 4001 and is caught by end, while an empty or too large number is caught by failure.
  if (failure != std::errc() || end != digits.data() + digits.size()) return false;
  *port = value;
  // The library opens TCP port numbers 1024 to 65535.
  return value >= 1024 && value <= 65535;
}

// Runs before parse_reader has read the mode, so the USB branch looks the mode key up itself;
// out->mode still holds its default here.
void parse_link(Table& reader, ReaderConfig* out, Checker& check) {
  const char* links[] = {"serial", "tcp", "usb"};
  int given = 0;
  // Counted with has, which does not tick the keys off; the branches below read them. A wrong
  // count does not return, so the branches can still find further errors in the same reader.
  for (const char* key : links) given += reader.has(key) ? 1 : 0;
  if (given != 1) {
    check.error(reader.where(), reader.key_path("serial|tcp|usb"),
                "expected exactly one of serial = \"/dev/...\", tcp = \"host:port\" or usb = N");
  }
  if (reader.has("serial")) {
    out->link.kind = LinkKind::kSerial;
    reader.string("serial", &out->link.device);
    if (const toml::node* baud = reader.find("baud")) {
      // baud_code gives an optional, and its presence is what is tested: 9600 has code 0, which is
      // a valid answer. The config keeps the rate itself, not the code.
      const auto* value = baud->as_integer();
      if (value == nullptr || value->get() > kMaxBaud ||
          !baud_code(static_cast<int>(value->get()))) {
        check.error(baud->source(), reader.key_path("baud"),
                    "expected 9600, 19200, 38400, 57600 or 115200");
      } else {
        out->link.baud = static_cast<int>(value->get());
      }
    }
  } else {
    reader.refuse("baud", "only for a serial link");
  }
  if (reader.has("tcp")) {
    out->link.kind = LinkKind::kTcp;
    std::string target;
    reader.string("tcp", &target);
    if (!target.empty() && !parse_host_port(target, &out->link.host, &out->link.port)) {
      check.error(reader.find("tcp")->source(), reader.key_path("tcp"),
                  "expected \"host:port\" with a port from 1024 to 65535");
    }
  }
  if (reader.has("usb")) {
    if (reader.has("mode") && reader.find("mode")->value_or(std::string()) == "active") {
      check.error(reader.find("mode")->source(), reader.key_path("mode"),
                  "expected poll or buffer over USB: active-mode data comes over serial or TCP");
    }
    out->link.kind = LinkKind::kUsb;
    reader.integer("usb", 0, kMaxUsbIndex, &out->link.usb_index);
  }
}

void parse_mask(Table& reader, PollConfig* poll, Checker& check) {
  const toml::table* table = sub_table(reader, "mask", check);
  if (table == nullptr) return;
  Table mask(*table, reader.key_path("mask"), check);
  InventoryMask out;
  mask.integer("bank", 0, kMaxBank, &out.bank);
  mask.integer("bit_address", 0, 0xFFFF, &out.bit_address);
  std::string data;
  mask.string("data", &data);
  // Up to 32 bytes pass: 32 * 8 = 256 is within 255 + 7 = 262, while 33 * 8 = 264 is not. The 7
  // lets in the last byte, although bit_length itself stops at 255.
  if (!tools::parse_hex(data, &out.data) || out.data.empty() ||
      out.data.size() * 8 > static_cast<std::size_t>(kMaxMaskBits) + 7) {
    check.error(table->source(), mask.key_path("data"), "expected 1 to 32 bytes of hex");
  }
  // Without a bit_length key, 2 bytes of data give 16 bits, and 32 bytes give the cap of 255
  // rather than 256. Set before the key is read, so that the key can override it.
  out.bit_length = static_cast<int>(std::min<std::size_t>(out.data.size() * 8, kMaxMaskBits));
  mask.integer("bit_length", 1, kMaxMaskBits, &out.bit_length);
  if (static_cast<std::size_t>(out.bit_length) > out.data.size() * 8) {
    check.error(table->source(), mask.key_path("bit_length"),
                "expected no more bits than data holds");
  }
  mask.unknown_keys();
  poll->mask = out;
}

// llrp = PORT, or true for the standard port; llrp_address to listen
// beyond loopback.
void parse_llrp(Table& reader, ReaderConfig* out, Checker& check) {
  // Needs out->mode settled, so parse_reader calls this after the mode. Outside poll mode the key
  // is refused whatever its value, llrp = false included.
  if (const toml::node* llrp = reader.find("llrp")) {
    if (out->mode != Mode::kPoll) {
      check.error(llrp->source(), reader.key_path("llrp"),
                  "only for mode = \"poll\": the face inventories when its client asks");
    } else if (llrp->is_boolean()) {
      // llrp = false sets -1, which the port clash check in parse_config skips.
      out->llrp.port = llrp->value_or(false) ? llrp::kDefaultPort : -1;
    } else {
      reader.integer("llrp", 0, 65535, &out->llrp.port);
    }
  }
  reader.string("llrp_address", &out->llrp.address);
  in_addr address{};
  // The parsed address is thrown away; inet_pton serves as the syntax test and returns 1 for a
  // good one. It also runs on the default, which has to be valid: the error dereferences find, and
  // that is null for an absent key.
  if (inet_pton(AF_INET, out->llrp.address.c_str(), &address) != 1) {
    check.error(reader.find("llrp_address")->source(), reader.key_path("llrp_address"),
                "expected a dotted IPv4 address to listen on");
  }
}

void parse_reader(const toml::table& table, std::size_t index, ReaderConfig* out, Checker& check) {
  Table reader(table, "reader[" + std::to_string(index) + "]", check);
  reader.string("name", &out->name);
  if (!valid_name(out->name)) {
    check.error(reader.find("name") ? reader.find("name")->source() : table.source(),
                reader.key_path("name"), kNameRule);
  }
  parse_link(reader, out, check);
  reader.integer("address", 0, kMaxAddress, &out->address);
  // "poll" must stay a key of the map below: the error branch dereferences the mode node, and this
  // default is what keeps an absent key from getting there.
  std::string mode = "poll";
  reader.string("mode", &mode);
  const std::map<std::string, Mode> modes{
      {"poll", Mode::kPoll}, {"active", Mode::kActive}, {"buffer", Mode::kBuffer}};
  if (const auto found = modes.find(mode); found != modes.end()) {
    out->mode = found->second;
  } else {
    check.error(reader.find("mode")->source(), reader.key_path("mode"),
                "expected one of poll, active, buffer");
  }
  // Poll and buffer both inventory, with the same request; the TID is
  // read only where each inventory's tags are at hand.
  const bool inventories = out->mode != Mode::kActive;
  if (inventories) {
    reader.integer("q", 0, kMaxQ, &out->poll.q);
    reader.integer("session", 0, kMaxSession, &out->poll.session);
    reader.integer("antenna_mask", 0, kMaxAntennaMask, &out->poll.antenna_mask);
    parse_mask(reader, &out->poll, check);
  } else {
    for (const char* key : {"q", "session", "antenna_mask", "mask"}) {
      reader.refuse(key, "not for mode = \"active\": the reader inventories by itself");
    }
  }
  if (out->mode == Mode::kPoll) {
    reader.duration("interval", Milliseconds{0}, &out->poll.interval);
    reader.boolean("read_tid", &out->poll.read_tid);
    reader.integer("tid_words", 1, kMaxTidWords, &out->poll.tid_words);
  } else {
    for (const char* key : {"read_tid", "tid_words"}) {
      reader.refuse(key, "only for mode = \"poll\"");
    }
  }
  // One key with two homes: poll.interval above, where 0 is allowed, and buffer.interval here,
  // which needs at least 1ms. In active mode the key is refused.
  if (out->mode == Mode::kBuffer) {
    reader.duration("interval", Milliseconds{1}, &out->buffer.interval);
  } else if (out->mode == Mode::kActive) {
    reader.refuse("interval", "not for mode = \"active\": the reader sends when it reads");
  }
  reader.string("zone", &out->presence.zone);
  if (reader.has("zone") && !valid_name(out->presence.zone)) {
    check.error(reader.find("zone")->source(), reader.key_path("zone"), kNameRule);
  }
  reader.duration("depart_after", Milliseconds{1}, &out->presence.depart_after);
  reader.duration("report_every", Milliseconds{0}, &out->presence.report_every);
  reader.boolean("raw", &out->presence.raw);
  parse_llrp(reader, out, check);
  reader.unknown_keys();
}

void parse_mqtt(const toml::table& table, MqttConfig* out, Checker& check) {
  Table mqtt(table, "output.mqtt", check);
  // Writing the table turns the output on, and enabled = false turns it off again without deleting
  // the table. The other keys are checked either way.
  out->enabled = true;
  mqtt.boolean("enabled", &out->enabled);
  mqtt.string("host", &out->host);
  mqtt.integer("port", 1, 65535, &out->port);
  mqtt.string("prefix", &out->prefix);
  mqtt.string("client_id", &out->client_id);
  mqtt.integer("qos", 0, 2, &out->qos);
  mqtt.integer("keepalive", 5, 3600, &out->keepalive_s);
  mqtt.integer("queue", 1, kMaxQueue, &out->queue);
  mqtt.string("ca_file", &out->ca_file);
  mqtt.string("cert_file", &out->cert_file);
  mqtt.string("key_file", &out->key_file);
  mqtt.string("username", &out->username);
  mqtt.string("password_file", &out->password_file);
  mqtt.string("password_env", &out->password_env);
  mqtt.refuse("password",
              "a password is never kept in this file; give password_file or password_env");
  // True when one of the two is set without the other; both or neither pass.
  if (out->cert_file.empty() != out->key_file.empty()) {
    check.error(table.source(), "output.mqtt.cert_file",
                "expected cert_file and key_file together");
  }
  mqtt.unknown_keys();
}

void parse_outputs(Table& top, GatewayConfig* out, Checker& check) {
  const toml::table* table = sub_table(top, "output", check);
  if (table == nullptr) return;
  Table outputs(*table, "output", check);
  if (const toml::table* stdout_table = sub_table(outputs, "stdout", check)) {
    Table stdout_output(*stdout_table, "output.stdout", check);
    out->stdout_output.enabled = true;
    stdout_output.boolean("enabled", &out->stdout_output.enabled);
    stdout_output.unknown_keys();
  }
  if (const toml::table* mqtt = sub_table(outputs, "mqtt", check))
    parse_mqtt(*mqtt, &out->mqtt, check);
  outputs.unknown_keys();
}

void parse_gateway(Table& top, GatewayConfig* out, Checker& check) {
  const toml::table* table = sub_table(top, "gateway", check);
  if (table == nullptr) return;
  Table gateway(*table, "gateway", check);
  gateway.string("name", &out->name);
  // Without a name key find gives null, so the error below relies on the default name passing
  // valid_name.
  if (!valid_name(out->name)) {
    check.error(gateway.find("name")->source(), "gateway.name", kNameRule);
  }
  // Read in milliseconds, then cut down to whole seconds: "1500ms" becomes 1s. The minimum of
  // 1000ms keeps a given value from being cut to 0.
  Milliseconds heartbeat = out->heartbeat_every;
  gateway.duration("heartbeat_every", Milliseconds{1000}, &heartbeat);
  out->heartbeat_every = std::chrono::duration_cast<std::chrono::seconds>(heartbeat);
  gateway.integer("table_capacity", 1, kMaxTableCapacity, &out->table_capacity);
  gateway.duration("stop_bound", Milliseconds{0}, &out->stop_bound);
  gateway.string("usb_driver_dir", &out->usb_driver_dir);
  gateway.string("capture", &out->capture);
  if (const toml::node* node = gateway.find("capture");
      node != nullptr && node->is_string() && out->capture.empty()) {
    check.error(node->source(), "gateway.capture",
                "expected the path of the capture file to write");
  }
  gateway.boolean("allow_lock", &out->allow_lock);
  gateway.boolean("allow_kill", &out->allow_kill);
  gateway.unknown_keys();
}

void parse_reconnect(Table& top, GatewayConfig* out, Checker& check) {
  const toml::table* table = sub_table(top, "reconnect", check);
  if (table == nullptr) return;
  Table reconnect(*table, "reconnect", check);
  reconnect.duration("initial", Milliseconds{1}, &out->reconnect.initial);
  reconnect.duration("max", Milliseconds{1}, &out->reconnect.max);
  reconnect.number("jitter", 0.0, 1.0, &out->reconnect.jitter);
  // Compares the values after both keys are read, defaults included, so setting initial alone
  // above the default max is an error too.
  if (out->reconnect.max < out->reconnect.initial) {
    check.error(table->source(), "reconnect.max", "expected at least reconnect.initial");
  }
  reconnect.unknown_keys();
}

void parse_store(Table& top, GatewayConfig* out, Checker& check) {
  const toml::table* table = sub_table(top, "store", check);
  if (table == nullptr) return;
  Table store(*table, "store", check);
  store.string("path", &out->store.path);
  Milliseconds retention = out->store.retention;
  // The minimum is one hour because retention is kept in whole hours: "90m" is cut to 1h, and
  // anything under an hour would be cut to 0.
  store.duration("retention", Milliseconds{3'600'000}, &retention);
  out->store.retention = std::chrono::duration_cast<std::chrono::hours>(retention);
  store.unknown_keys();
}

void parse_http(Table& top, GatewayConfig* out, Checker& check) {
  const toml::table* table = sub_table(top, "http", check);
  if (table == nullptr) return;
  Table http(*table, "http", check);
  HttpConfig& config = out->http;
  config.enabled = true;
  http.boolean("enabled", &config.enabled);
  http.string("address", &config.address);
  in_addr address{};
  if (inet_pton(AF_INET, config.address.c_str(), &address) != 1) {
    check.error(http.find("address")->source(), "http.address",
                "expected a dotted IPv4 address to listen on");
  }
  http.integer("port", 0, kMaxPort, &config.port);
  http.string("tokens_file", &config.tokens_file);
  if (config.enabled && config.tokens_file.empty()) {
    check.error(table->source(), "http.tokens_file",
                "expected a file of tokens: every request but /healthz needs one");
  }
  http.string("cert_file", &config.cert_file);
  http.string("key_file", &config.key_file);
  if (config.cert_file.empty() != config.key_file.empty()) {
    check.error(table->source(), "http.cert_file", "expected cert_file and key_file together");
  }
  http.integer("body_limit", kMinBodyLimit, kMaxBodyLimit, &config.body_limit);
  http.integer("event_ring", 1, kMaxEventRing, &config.event_ring);
  if (const toml::node* origins = http.find("cors_origins")) {
    const toml::array* list = origins->as_array();
    bool good = list != nullptr;
    if (good) {
      // Stops at the first bad entry, with those before it already added; the error reported below
      // keeps that partial list from being handed out. An empty array passes and adds nothing.
      for (const toml::node& origin : *list) {
        const auto* text = origin.as_string();
        // An origin is scheme://host[:port]; "*" would open the API to any page.
        if (text == nullptr || text->get().find("://") == std::string::npos) {
          good = false;
          break;
        }
        config.cors_origins.push_back(text->get());
      }
    }
    if (!good) {
      check.error(origins->source(), "http.cors_origins",
                  "expected an array of origins such as \"https://dock.example\"");
    }
  }
  http.unknown_keys();
}

}  // namespace

std::optional<int> baud_code(int baud) {
  for (const BaudRate& rate : kBaudRates) {
    if (rate.baud == baud) return rate.code;
  }
  return std::nullopt;
}

bool parse_duration(std::string_view text, Milliseconds* duration) {
  std::int64_t value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars takes a leading minus, so "-5s" gets this far and is refused for its sign, while
  // text that does not start with a number fails in from_chars. *duration is not touched on false.
  if (failure != std::errc() || end == text.data() || value < 0) return false;
  // What follows the digits has to be a unit exactly: "500" leaves an empty one, "1.5s" leaves
  // ".5s" and "5 m" leaves " m", and none of these is in the map.
  const std::string_view unit(end, static_cast<std::size_t>(text.data() + text.size() - end));
  const std::map<std::string_view, std::int64_t> units{
      {"ms", 1}, {"s", 1000}, {"m", 60'000}, {"h", 3'600'000}, {"d", 86'400'000}};
  const auto found = units.find(unit);
  // Ten years is more than any timer here needs, and keeps the product small.
  constexpr std::int64_t kMaxMilliseconds = 10LL * 365 * 86'400'000;
  // Dividing the limit instead of multiplying the value keeps the test itself from overflowing.
  // For "d" the limit is 315'360'000'000 / 86'400'000 = 3650, so "3650d" passes and "3651d" is
  // refused.
  if (found == units.end() || value > kMaxMilliseconds / found->second) return false;
  *duration = Milliseconds{value * found->second};
  return true;
}

ParsedConfig parse_config(std::string_view text, const std::string& file_name) {
  ParsedConfig parsed;
  Checker check(file_name);
  toml::table root;
  try {
    // A syntax error ends the run at once with a single message, as there is no document to check;
    // the errors found further down are gathered instead.
    root = toml::parse(text, file_name);
  } catch (const toml::parse_error& error) {
    std::ostringstream message;
    message << file_name << ':' << error.source().begin.line << ": " << error.description();
    parsed.errors.push_back(message.str());
    return parsed;
  }
  GatewayConfig config;
  Table top(root, "", check);
  parse_gateway(top, &config, check);
  parse_reconnect(top, &config, check);
  parse_outputs(top, &config, check);
  parse_store(top, &config, check);
  parse_http(top, &config, check);
  if (const toml::node* readers = top.find("reader")) {
    const toml::array* list = readers->as_array();
    if (list == nullptr || !list->is_array_of_tables()) {
      check.error(readers->source(), "reader", "expected [[reader]] tables");
    } else {
      std::set<std::string> names;
      std::set<std::pair<std::string, int>> llrp_ports;
      for (std::size_t i = 0; i < list->size(); ++i) {
        ReaderConfig reader;
        parse_reader(*list->get(i)->as_table(), i, &reader, check);
        // An empty name already has its error from parse_reader, so two nameless readers do not
        // also clash. The error lands on the later of two equal names.
        if (!reader.name.empty() && !names.insert(reader.name).second) {
          check.error(list->get(i)->source(), "reader[" + std::to_string(i) + "].name",
                      "expected a name no other reader has");
        }
        // Ports of 0 and below cannot clash and are left out. Two readers with llrp = true on the
        // same address both get the default port, so the second is an error.
        if (reader.llrp.port > 0 &&
            !llrp_ports.insert({reader.llrp.address, reader.llrp.port}).second) {
          check.error(list->get(i)->source(), "reader[" + std::to_string(i) + "].llrp",
                      "expected a port no other reader's LLRP face has");
        }
        config.readers.push_back(std::move(reader));
      }
    }
  }
  // Checked when nothing else has failed, because a malformed reader key leaves readers empty too
  // and already has its own error. This error in turn makes ok() false, so a file with neither
  // readers nor outputs hears about the readers first.
  if (config.readers.empty() && check.ok()) {
    check.error(root.source(), "reader", "expected at least one [[reader]]");
  }
  if (!config.stdout_output.enabled && !config.mqtt.enabled && check.ok()) {
    check.error(root.source(), "output", "expected [output.stdout] or [output.mqtt]");
  }
  // Runs whatever failed before, so a misspelt section such as [outptu] is named here besides the
  // "output" error above.
  top.unknown_keys();
  parsed.errors = check.take();
  // A result holds either a config or at least one error, not both.
  if (parsed.errors.empty()) parsed.config = std::move(config);
  return parsed;
}

ParsedConfig load_config(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    ParsedConfig parsed;
    parsed.errors.push_back(path + ": cannot read: " + std::strerror(errno));
    return parsed;
  }
  std::ostringstream text;
  // Reads the whole file into memory before parsing; path goes along as the name the errors show.
  text << file.rdbuf();
  return parse_config(text.str(), path);
}

}  // namespace quorlin::gateway

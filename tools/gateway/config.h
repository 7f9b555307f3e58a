// The gateway's configuration as plain values: what the TOML file says,
// checked and with its defaults filled in. Nothing past the parser sees
// TOML.
#ifndef QUORLIN_TOOLS_GATEWAY_CONFIG_H_
#define QUORLIN_TOOLS_GATEWAY_CONFIG_H_

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlin::gateway {

using Milliseconds = std::chrono::milliseconds;

enum class LinkKind { kSerial, kTcp, kUsb };

struct LinkConfig {
  LinkKind kind = LinkKind::kTcp;
  std::string device;  // serial: the device path
  int baud = 57600;    // serial
  std::string host;    // tcp: dotted-decimal IPv4 or a host name
  int port = 0;        // tcp
  int usb_index = 0;   // usb: the n-th attached reader, from 0
  bool operator==(const LinkConfig&) const = default;
};

enum class Mode { kPoll, kActive, kBuffer };

// An EPC mask an inventory selects by.
struct InventoryMask {
  int bank = 1;
  int bit_address = 0;
  int bit_length = 0;
  std::vector<std::uint8_t> data;
  bool operator==(const InventoryMask&) const = default;
};

struct PollConfig {
  Milliseconds interval{100};  // between the end of one inventory and the next
  int q = 4;
  int session = 0;
  int antenna_mask = 0;  // 0: the reader's own choice; else sent with the inventory
  std::optional<InventoryMask> mask;
  bool read_tid = false;  // ReadData_G2 of the TID bank for each newly seen tag
  int tid_words = 6;
  bool operator==(const PollConfig&) const = default;
};

struct BufferConfig {
  Milliseconds interval{1000};  // between drains of the reader's buffer
  bool operator==(const BufferConfig&) const = default;
};

// How the presence engine treats this reader's reads.
struct PresenceConfig {
  std::string zone;  // readers sharing a zone report as one
  Milliseconds depart_after{30000};
  Milliseconds report_every{0};  // 0: no seen summaries
  bool raw = false;              // one seen event per read
  bool operator==(const PresenceConfig&) const = default;
};

// The reader's LLRP face, for standard RFID middleware: off unless the
// reader's entry gives a port.
struct LlrpConfig {
  int port = -1;                      // -1: no face; 0: any free port, which the log names
  std::string address = "127.0.0.1";  // loopback unless opened up on purpose
  bool operator==(const LlrpConfig&) const = default;
};

struct ReaderConfig {
  std::string name;
  LinkConfig link;
  int address = 0xFF;  // the broadcast address answers whatever the reader's own
  Mode mode = Mode::kPoll;
  PollConfig poll;
  BufferConfig buffer;
  PresenceConfig presence;
  LlrpConfig llrp;
  bool operator==(const ReaderConfig&) const = default;
};

// A lost link is reopened after initial, doubling up to max, each wait
// drawn within +-jitter of its value.
struct ReconnectConfig {
  Milliseconds initial{500};
  Milliseconds max{30000};
  double jitter = 0.2;
};

struct StdoutConfig {
  bool enabled = false;
};

struct MqttConfig {
  bool enabled = false;
  std::string host = "127.0.0.1";
  int port = 1883;
  std::string prefix;  // empty: quorlin/<gateway name>
  std::string client_id;
  int qos = 1;
  int keepalive_s = 30;
  std::size_t queue = 100000;
  std::string ca_file;
  std::string cert_file;
  std::string key_file;
  std::string username;
  // The password comes from a file or the environment, never the file itself.
  std::string password_file;
  std::string password_env;
};

struct StoreConfig {
  std::string path;  // empty: state kept in memory only
  std::chrono::hours retention{24 * 7};
};

struct GatewayConfig {
  std::string name = "gateway";
  std::chrono::seconds heartbeat_every{30};
  std::size_t table_capacity = 100000;
  Milliseconds stop_bound{5000};  // how long a stop may take to flush the outputs
  std::string usb_driver_dir;     // empty: the library's default folder
  // A pcapng file of every frame on every link, secrets masked; empty: none.
  std::string capture;
  // Operations that change a tag for good; refused unless the file allows.
  bool allow_lock = false;
  bool allow_kill = false;
  ReconnectConfig reconnect;
  std::vector<ReaderConfig> readers;
  StdoutConfig stdout_output;
  MqttConfig mqtt;
  StoreConfig store;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_CONFIG_H_

// How the quorlin tool reaches a reader: the connection options and the
// open link they give.
#ifndef QUORLIN_TOOLS_CLI_CONNECTION_H_
#define QUORLIN_TOOLS_CLI_CONNECTION_H_

#include <cstdint>
#include <string>

namespace CLI {
class App;
}

namespace quorlin::cli {

struct ConnectionOptions {
  std::string tcp;      // HOST:PORT
  bool usb = false;     // the first free reader over USB
  std::string usb_dir;  // where the USB driver publishes its readers
  int com = 0;          // COM number
  std::string device;   // device path that COM number maps to
  std::string serial;   // a serial device by path, on a COM number of its own
  int baud = 5;         // baud-rate code, 57600 by default
  int address = 0xFF;   // reader address; 0xFF reaches any reader
};

// The COM number that --serial maps its device to.
inline constexpr int kSerialPathCom = 1;

void add_connection_options(CLI::App& app, ConnectionOptions& options);

// After the parse: fills what the command line left open from the
// QUORLIN_* variables and the defaults file (connection_defaults.h).
// False with *error naming the variable or the file, line and key.
bool apply_connection_defaults(const CLI::App& app, ConnectionOptions& options, std::string* error);

// HOST:PORT of --tcp.
struct TcpTarget {
  std::string host;
  int port = 0;
};
// False with *error set: no colon, no number, or a port the library cannot
// open ("TCP port must be 1024 to 65535").
bool parse_tcp_target(const std::string& text, TcpTarget* target, std::string* error);
// The host's IPv4 address in dotted-decimal form; false with *error set.
bool resolve_ipv4(const std::string& host, std::string* ip, std::string* error);

// The serial device the options name: --serial, --device, or the system's
// device of the COM number.
std::string serial_device_path(const ConnectionOptions& options);

// An open link to a reader; closed when it goes.
class Connection {
 public:
  Connection() = default;
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  ~Connection() { close(); }

  // Opens the link the options name; a result code.
  int open(const ConnectionOptions& options);
  void close();

  // Lets go of the rest of a reply that outgrew the reply buffer, which
  // the library leaves in the link, where the next reply would be taken
  // for it: TCP connects again, a serial line is read until it is quiet.
  // A result code.
  int settle_after_overflow();

  int port_index() const { return port_index_; }
  std::uint8_t* address() { return &address_; }

 private:
  int open_serial(int com, std::uint8_t baud_code);
  ConnectionOptions options_;
  enum class Kind { kNone, kSerial, kTcp, kUsb } kind_ = Kind::kNone;
  int port_index_ = -1;
  std::uint8_t address_ = 0xFF;
};

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_CONNECTION_H_

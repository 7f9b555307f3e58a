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
  int baud = 5;         // baud-rate code, 57600 by default
  int address = 0xFF;   // reader address; 0xFF reaches any reader
};

void add_connection_options(CLI::App& app, ConnectionOptions& options);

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

  int port_index() const { return port_index_; }
  std::uint8_t* address() { return &address_; }

 private:
  enum class Kind { kNone, kSerial, kTcp, kUsb } kind_ = Kind::kNone;
  int port_index_ = -1;
  std::uint8_t address_ = 0xFF;
};

// "ResultCommError (0x30)", or "Status 0x05" for a reader Status.
std::string describe_result(int result);
// Prints the result on stderr and gives the exit code for it.
int fail(const char* what, int result);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_CONNECTION_H_

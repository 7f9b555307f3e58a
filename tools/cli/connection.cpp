/*
 * Turns the connection options into an open link to a reader. The options are declared on the
 * CLI11 app, gaps are filled from the environment and the defaults file after the parse, and
 * Connection::open then tries USB, TCP, the serial path and the COM number in that order, taking
 * the first one named. A successful open records the kind of link, and settling and closing choose
 * their library call by that kind, together with the shared port index. Text helpers explain a
 * failure in words, while Connection reports result codes alone.
 */
#include "tools/cli/connection.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <arpa/inet.h>
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "api/quorlin.h"
#include "tools/cli/arguments.h"
#include "tools/cli/connection_defaults.h"

namespace quorlin::cli {
namespace {

// The TCP port numbers that name a TCP PortIndex.
constexpr int kFirstTcpPort = 1024;
constexpr int kLastTcpPort = 65535;
// ReadActiveModeData's buffer on a serial link.
constexpr std::size_t kActiveModeReadSize = 1000;

// --baud takes a rate or a code; the option holds the code.
CLI::Validator baud_validator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        int code = 0;
        if (!parse_baud(text, &code)) {
          return "wants a baud rate (9600, 19200, 38400, 57600, 115200) or a code 0 to 255";
        }
        // CLI11 passes the text by reference and transform() keeps the change, so the int option
        // behind --baud receives the code: 57600 becomes 5. An empty return string means the value
        // is accepted.
        text = std::to_string(code);
        return {};
      },
      "RATE|CODE");
}

}  // namespace

void add_connection_options(CLI::App& app, ConnectionOptions& options) {
  auto* tcp = app.add_option("--tcp", options.tcp,
                             "Reader on TCP, HOST:PORT (IPv4 address or host name; PORT 1024 to "
                             "65535)");
  auto* com = app.add_option("--com", options.com, "Reader on serial port COM N")
                  ->check(CLI::Range(1, 255));
  app.add_option("--device", options.device, "Device path that the COM number maps to")->needs(com);
  auto* serial = app.add_option("--serial", options.serial,
                                "Reader on the serial device PATH (mapped to a COM number)");
  app.add_option("--baud", options.baud,
                 "Baud rate: 9600, 19200, 38400, 57600 (default) or 115200, or its code")
      ->transform(baud_validator());
  app.add_option("--address", options.address,
                 "Reader address, 0 to 255 or 0x00 to 0xFF (255 "
                 "reaches any reader)")
      ->check(CLI::Range(0, 255));
  auto* usb = app.add_flag("--usb", options.usb, "The first free reader over USB");
  app.add_option("--usb-dir", options.usb_dir, "Folder of the USB driver's reader sockets")
      ->needs(usb);
  // Four options name a link, so six pairs rule each other out. CLI11 applies an exclusion in both
  // directions, so one call per pair is enough; a new kind of link needs a pair with each of the
  // others.
  tcp->excludes(com);
  tcp->excludes(serial);
  usb->excludes(tcp);
  usb->excludes(com);
  usb->excludes(serial);
  serial->excludes(com);
}

bool apply_connection_defaults(const CLI::App& app, ConnectionOptions& options,
                               std::string* error) {
  const auto get_env = [](const char* name) -> const char* { return std::getenv(name); };
  ConnectionDefaults environment;
  if (!defaults_from_environment(get_env, &environment, error)) return false;
  ConnectionDefaults file;
  const std::string path = defaults_file_path(get_env);
  if (!path.empty()) {
    std::ifstream in(path);
    // No file: no defaults from it.
    if (in) {
      std::stringstream text;
      text << in.rdbuf();
      if (!parse_defaults_toml(text.str(), path, &file, error)) return false;
    }
  }
  // Counts appearances instead of comparing values, so --baud 57600 on the command line still
  // beats the environment although it equals the default. get_option throws for an unknown name,
  // so app must be one that add_connection_options has filled.
  const auto given = [&app](const char* name) { return app.get_option(name)->count() > 0; };
  const GivenOptions on_command_line{
      given("--tcp") || given("--com") || given("--serial") || given("--usb"), given("--device"),
      given("--usb-dir"), given("--baud"), given("--address")};
  // Reached only when both sources parsed, so a bad variable or file leaves options as the command
  // line set them.
  apply_defaults(on_command_line, environment, file, &options);
  return true;
}

bool parse_tcp_target(const std::string& text, TcpTarget* target, std::string* error) {
  // Splits at the last colon, so "::1:6000" gives host "::1" and port 6000 and gets the IPv4
  // message below instead of a complaint about the port. A colon in first place means an empty
  // host.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) {
    *error = "wants HOST:PORT";
    return false;
  }
  char* end = nullptr;
  const std::string port = text.substr(colon + 1);
  const long number = std::strtol(port.c_str(), &end, 10);
  // strtol stops at the first character it cannot use: "6000x" leaves end at the x and is refused.
  // An empty port would leave end at the terminator, hence its own test.
  if (port.empty() || *end != '\0') {
    *error = "wants HOST:PORT";
    return false;
  }
  // A number too big for long comes back as LONG_MAX or LONG_MIN, which this range refuses too, so
  // errno need not be read.
  if (number < kFirstTcpPort || number > kLastTcpPort) {
    *error = "TCP port must be 1024 to 65535";
    return false;
  }
  target->host = text.substr(0, colon);
  // "[::1]:6000", "::1:6000": the readers' network side is IPv4 alone.
  if (target->host.front() == '[' || target->host.find(':') != std::string::npos) {
    *error = "the readers speak IPv4: give an IPv4 address or a host name, not " + target->host;
    return false;
  }
  target->port = static_cast<int>(number);
  return true;
}

bool resolve_ipv4(const std::string& host, std::string* ip, std::string* error) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int failed = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (failed != 0 || found == nullptr) {
    *error = "cannot resolve " + host + ": " + gai_strerror(failed);
    return false;
  }
  char text[INET_ADDRSTRLEN] = {};
  // The hints asked for AF_INET alone, which is what makes this cast valid. Only the first address
  // found is used.
  const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
  freeaddrinfo(found);
  *ip = text;
  return true;
}

std::string serial_device_path(const ConnectionOptions& options) {
  if (!options.serial.empty()) return options.serial;
  if (!options.device.empty()) return options.device;
  // The system counts its serial ports from 0, so COM 1 is /dev/ttyS0.
  return "/dev/ttyS" + std::to_string(options.com - 1);
}

int Connection::open(const ConnectionOptions& options) {
  // Kept so that settle_after_overflow can open the same TCP link again.
  options_ = options;
  address_ = static_cast<std::uint8_t>(options.address);
  const auto baud_code = static_cast<std::uint8_t>(options.baud);
  if (options.usb) {
    if (!options.usb_dir.empty()) {
      const int set = SetUsbDriverDirectory(options.usb_dir.c_str());
      if (set != ResultOk) return set;
    }
    const int result = OpenUSBPort(&address_, &port_index_);
    // Set only after a successful open, so when a first open fails, close() has no port to close.
    if (result == ResultOk) kind_ = Kind::kUsb;
    return result;
  }
  if (!options.tcp.empty()) {
    TcpTarget target;
    std::string ip;
    std::string error;
    // The error text is dropped here; the caller can tell a malformed target
    // (ResultParameterError) from a failed lookup (ResultCommError) by the code.
    if (!parse_tcp_target(options.tcp, &target, &error)) return ResultParameterError;
    if (!resolve_ipv4(target.host, &ip, &error)) return ResultCommError;
    const int result = OpenNetPort(target.port, ip.c_str(), &address_, &port_index_);
    if (result == ResultOk) kind_ = Kind::kTcp;
    return result;
  }
  if (!options.serial.empty()) {
    // The library opens serial ports by COM number, so the path has to be mapped to one before
    // open_serial runs.
    const int mapped = SetComPortDevice(kSerialPathCom, options.serial.c_str());
    if (mapped != ResultOk) return mapped;
    return open_serial(kSerialPathCom, baud_code);
  }
  // 0 stands for no COM number, so this is the case where the options name no link at all; --com
  // itself starts at 1.
  if (options.com == 0) return ResultParameterError;
  if (!options.device.empty()) {
    const int mapped = SetComPortDevice(options.com, options.device.c_str());
    if (mapped != ResultOk) return mapped;
  }
  return open_serial(options.com, baud_code);
}

int Connection::open_serial(int com, std::uint8_t baud_code) {
  const int result = OpenComPort(com, &address_, baud_code, &port_index_);
  if (result == ResultOk) kind_ = Kind::kSerial;
  return result;
}

int Connection::settle_after_overflow() {
  if (kind_ == Kind::kTcp) {
    const ConnectionOptions options = options_;
    close();
    return open(options);
  }
  if (kind_ != Kind::kSerial) return ResultOk;
  // Serial reads give what is waiting at once; the line is quiet once
  // nothing came for a while. Bounded, for a reader that never stops.
  constexpr auto kQuiet = std::chrono::milliseconds(60);
  constexpr auto kAtMost = std::chrono::seconds(10);
  const auto start = std::chrono::steady_clock::now();
  auto last_byte = start;
  std::vector<unsigned char> data(kActiveModeReadSize);
  // If the last byte arrives 200 ms after the start, the loop ends at about 260 ms. A reader that
  // keeps sending is cut off after 10 s, and the result is still ResultOk.
  while (std::chrono::steady_clock::now() - last_byte < kQuiet &&
         std::chrono::steady_clock::now() - start < kAtMost) {
    int count = 0;
    const int result = ReadActiveModeData(data.data(), &count, port_index_);
    // A failed read counts as silence, like an empty one: neither moves last_byte, so a dead line
    // also ends the loop after the quiet time. The short sleep keeps the loop from spinning.
    if (result == ResultOk && count > 0) {
      last_byte = std::chrono::steady_clock::now();
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  return ResultOk;
}

void Connection::close() {
  if (kind_ == Kind::kSerial) (void)CloseSpecComPort(port_index_);
  if (kind_ == Kind::kTcp) (void)CloseNetPort(port_index_);
  if (kind_ == Kind::kUsb) (void)CloseUSBPort(port_index_);
  // Makes a second close() do nothing, such as the destructor's after an explicit call.
  // port_index_ keeps its old number.
  kind_ = Kind::kNone;
}

}  // namespace quorlin::cli

#include "tools/cli/connection.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "api/quorlin.h"
#include "protocol/result_codes.h"

namespace quorlin::cli {

void add_connection_options(CLI::App& app, ConnectionOptions& options) {
  auto* tcp =
      app.add_option("--tcp", options.tcp, "Reader on TCP, HOST:PORT (dotted-decimal IPv4)");
  auto* com = app.add_option("--com", options.com, "Reader on serial port COM N")
                  ->check(CLI::Range(1, 255));
  app.add_option("--device", options.device, "Device path that the COM number maps to")->needs(com);
  app.add_option("--baud", options.baud, "Baud-rate code (0 9600 ... 5 57600, 6 115200)")
      ->check(CLI::Range(0, 255));
  app.add_option("--address", options.address, "Reader address (255 reaches any reader)")
      ->check(CLI::Range(0, 255));
  auto* usb = app.add_flag("--usb", options.usb, "The first free reader over USB");
  app.add_option("--usb-dir", options.usb_dir, "Folder of the USB driver's reader sockets")
      ->needs(usb);
  tcp->excludes(com);
  usb->excludes(tcp);
  usb->excludes(com);
}

int Connection::open(const ConnectionOptions& options) {
  address_ = static_cast<std::uint8_t>(options.address);
  if (options.usb) {
    if (!options.usb_dir.empty()) {
      const int set = SetUsbDriverDirectory(options.usb_dir.c_str());
      if (set != ResultOk) return set;
    }
    const int result = OpenUSBPort(&address_, &port_index_);
    if (result == ResultOk) kind_ = Kind::kUsb;
    return result;
  }
  if (!options.tcp.empty()) {
    const auto colon = options.tcp.rfind(':');
    if (colon == std::string::npos) return ResultParameterError;
    const std::string host = options.tcp.substr(0, colon);
    int port = 0;
    try {
      port = std::stoi(options.tcp.substr(colon + 1));
    } catch (const std::exception&) {
      return ResultParameterError;
    }
    const int result = OpenNetPort(port, host.c_str(), &address_, &port_index_);
    if (result == ResultOk) kind_ = Kind::kTcp;
    return result;
  }
  if (options.com == 0) return ResultParameterError;
  if (!options.device.empty()) {
    const int mapped = SetComPortDevice(options.com, options.device.c_str());
    if (mapped != ResultOk) return mapped;
  }
  const int result =
      OpenComPort(options.com, &address_, static_cast<std::uint8_t>(options.baud), &port_index_);
  if (result == ResultOk) kind_ = Kind::kSerial;
  return result;
}

void Connection::close() {
  if (kind_ == Kind::kSerial) (void)CloseSpecComPort(port_index_);
  if (kind_ == Kind::kTcp) (void)CloseNetPort(port_index_);
  if (kind_ == Kind::kUsb) (void)CloseUSBPort(port_index_);
  kind_ = Kind::kNone;
}

std::string describe_result(int result) {
  char text[64];
  if (const char* name = result_name(result)) {
    std::snprintf(text, sizeof text, "%s (0x%02X)", name, static_cast<unsigned>(result));
  } else {
    std::snprintf(text, sizeof text, "Status 0x%02X", static_cast<unsigned>(result) & 0xFFu);
  }
  return text;
}

int fail(const char* what, int result) {
  std::fprintf(stderr, "quorlin: %s: %s\n", what, describe_result(result).c_str());
  return 1;
}

}  // namespace quorlin::cli

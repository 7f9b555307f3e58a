/*
 * Opens, closes and queries one reader over serial, TCP or USB, with the library call its kind
 * needs. open sets open_ only on success and close acts only when it is set, so both can be
 * repeated. A failed open and a close both put port_ back to -1. information passes port_ to the
 * library, so it belongs after a successful open.
 */
#include "tools/gateway/reader_link.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <cstdio>

#include "api/quorlin.h"
#include "tools/common/hex.h"
#include "tools/gateway/config_parse.h"

namespace quorlin::gateway {

bool resolve_ipv4(const std::string& host, std::string* ip, std::string* why) {
  addrinfo hints{};
  // Asking for AF_INET alone makes each result a sockaddr_in, which the cast below relies on; the
  // first one is used.
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const int failed = getaddrinfo(host.c_str(), nullptr, &hints, &found);
  if (failed != 0 || found == nullptr) {
    *why = "cannot resolve " + host + ": " + gai_strerror(failed);
    if (found != nullptr) freeaddrinfo(found);
    return false;
  }
  char text[INET_ADDRSTRLEN] = {};
  const auto* address = reinterpret_cast<const sockaddr_in*>(found->ai_addr);
  // The text is copied out before freeaddrinfo releases the address.
  inet_ntop(AF_INET, &address->sin_addr, text, sizeof text);
  freeaddrinfo(found);
  *ip = text;
  return true;
}

std::string result_text(int result) {
  return GetResultText(result);
}

int ReaderLink::open(std::string* reason) {
  close();
  // Each open starts from the configured address, dropping one the library wrote through the
  // pointer on an earlier link.
  address_ = static_cast<unsigned char>(config_.address);
  int result = ResultParameterError;
  std::string where;
  switch (config_.link.kind) {
    case LinkKind::kSerial: {
      where = config_.link.device;
      // The device is mapped to com_ first, as OpenComPort is given only that number.
      result = SetComPortDevice(com_, config_.link.device.c_str());
      if (result != ResultOk) break;
      const auto code = baud_code(config_.link.baud);
      // A baud rate without a code is opened with code 5.
      result = OpenComPort(com_, &address_, static_cast<unsigned char>(code.value_or(5)), &port_);
      break;
    }
    case LinkKind::kTcp: {
      where = config_.link.host + ":" + std::to_string(config_.link.port);
      std::string ip;
      std::string why;
      if (!resolve_ipv4(config_.link.host, &ip, &why)) {
        // Resolved again at each attempt: the name may come back.
        *reason = where + ": " + why;
        port_ = -1;
        return ResultCommError;
      }
      result = OpenNetPort(config_.link.port, ip.c_str(), &address_, &port_);
      break;
    }
    case LinkKind::kUsb:
      where = "USB";
      result = OpenUSBPort(&address_, &port_);
      break;
  }
  if (result != ResultOk) {
    *reason = where + ": " + result_text(result);
    port_ = -1;
    return result;
  }
  open_ = true;
  return ResultOk;
}

void ReaderLink::close() {
  if (!open_) return;
  // The kind is read again through the config_ reference, so it must not change while the link is
  // open.
  switch (config_.link.kind) {
    case LinkKind::kSerial:
      (void)CloseSpecComPort(com_);
      break;
    case LinkKind::kTcp:
      (void)CloseNetPort(port_);
      break;
    case LinkKind::kUsb:
      (void)CloseUSBPort(port_);
      break;
  }
  open_ = false;
  port_ = -1;
}

std::map<std::string, std::string> ReaderLink::information() {
  unsigned char version[2] = {};
  unsigned char b[10] = {};
  const int result = GetReaderInformation(&address_, version, &b[0], &b[1], &b[2], &b[3], &b[4],
                                          &b[5], &b[6], &b[7], &b[8], &b[9], port_);
  if (result != ResultOk) return {};
  char text[8];
  // The longest version, 255.255 with its NUL, fills the 8 bytes exactly.
  std::snprintf(text, sizeof text, "%u.%u", version[0], version[1]);
  // The scan time byte counts steps of 100 ms, so 10 gives 1000. The address is taken after the
  // call, which may have updated it.
  std::map<std::string, std::string> info{{"version", text},
                                          {"address", std::to_string(address_)},
                                          {"scan_time_ms", std::to_string(b[5] * 100)}};
  info["bytes"] = tools::to_hex(version, 2, "") + tools::to_hex(b, sizeof b, "");
  return info;
}

}  // namespace quorlin::gateway

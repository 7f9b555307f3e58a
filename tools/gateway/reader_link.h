// One reader's link through the library's public interface: opened by its
// kind, closed by the same kind.
#ifndef QUORLIN_TOOLS_GATEWAY_READER_LINK_H_
#define QUORLIN_TOOLS_GATEWAY_READER_LINK_H_

#include <map>
#include <string>

#include "tools/gateway/config.h"

namespace quorlin::gateway {

class ReaderLink {
 public:
  // com_number: the COM number this reader's serial device is mapped to;
  // the fleet gives each serial reader its own.
  ReaderLink(const ReaderConfig& config, int com_number) : config_(config), com_(com_number) {}
  ~ReaderLink() { close(); }
  ReaderLink(const ReaderLink&) = delete;
  ReaderLink& operator=(const ReaderLink&) = delete;

  // A result code; on failure *reason says why, in the library's words.
  int open(std::string* reason);
  void close();
  bool is_open() const { return open_; }
  int port() const { return port_; }
  unsigned char* address() { return &address_; }
  // GetReaderInformation's fields by name; empty when it failed.
  std::map<std::string, std::string> information();

 private:
  const ReaderConfig& config_;
  int com_;
  bool open_ = false;
  int port_ = -1;
  unsigned char address_ = 0xFF;
};

// A host name or dotted address as the dotted IPv4 address the library
// takes; false with *why set.
bool resolve_ipv4(const std::string& host, std::string* ip, std::string* why);
// The library's text for a result.
std::string result_text(int result);

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_READER_LINK_H_

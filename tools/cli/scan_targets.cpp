/*
 * Turns the host option's text into single hosts, item by item. Ranges are worked out on IPv4
 * addresses as host-order integers, so comparing and counting are plain arithmetic, and each
 * address is written back as text. The caller's list is assigned only once the whole text has
 * passed.
 */
#include "tools/cli/scan_targets.h"

#include <arpa/inet.h>

#include <cstdint>
#include <set>
#include <sstream>

namespace quorlin::cli {
namespace {

bool ipv4(const std::string& text, std::uint32_t* address) {
  in_addr parsed{};
  if (inet_pton(AF_INET, text.c_str(), &parsed) != 1) return false;
  *address = ntohl(parsed.s_addr);
  return true;
}

std::string ipv4_text(std::uint32_t address) {
  in_addr value{};
  value.s_addr = htonl(address);
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, &value, text, sizeof text);
  return text;
}

}  // namespace

bool parse_host_list(const std::string& text, std::vector<std::string>* hosts, std::string* error) {
  std::vector<std::string> found;
  std::set<std::string> seen;
  const auto add = [&](const std::string& host) {
    // Repeats are dropped before the limit is checked, so they do not count towards it.
    if (seen.insert(host).second) found.push_back(host);
    if (found.size() > kMaxScanHosts) {
      *error = "more than " + std::to_string(kMaxScanHosts) + " hosts";
      return false;
    }
    return true;
  };
  std::stringstream items(text);
  std::string item;
  bool any = false;
  while (std::getline(items, item, ',')) {
    any = true;
    if (item.empty()) {
      *error = "an empty item in the host list";
      return false;
    }
    const auto dash = item.find('-');
    if (dash == std::string::npos) {
      if (!add(item)) return false;
      continue;
    }
    const std::string first_text = item.substr(0, dash);
    std::string last_text = item.substr(dash + 1);
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    if (!ipv4(first_text, &first)) {
      *error = "a range starts with an IPv4 address, not '" + first_text + "'";
      return false;
    }
    // "127.0.0.2-4": the last number of the first address replaced.
    if (last_text.find('.') == std::string::npos) {
      last_text = first_text.substr(0, first_text.rfind('.') + 1) + last_text;
    }
    if (!ipv4(last_text, &last)) {
      *error = "a range ends with an IPv4 address, not '" + item.substr(dash + 1) + "'";
      return false;
    }
    if (last < first) {
      *error = "the range " + item + " runs backwards";
      return false;
    }
    // The difference is one less than the number of addresses: 1023 passes as 1024 hosts, 1024
    // does not. Checking first avoids expanding a huge range.
    if (last - first >= kMaxScanHosts) {
      *error = "more than " + std::to_string(kMaxScanHosts) + " hosts";
      return false;
    }
    for (std::uint32_t a = first;; ++a) {
      if (!add(ipv4_text(a))) return false;
      if (a == last) break;
    }
  }
  // getline yields no item for empty text or after a final comma, so both are caught here. any is
  // tested first because back() needs a non-empty string.
  if (!any || text.back() == ',') {
    *error = "an empty item in the host list";
    return false;
  }
  *hosts = found;
  return true;
}

}  // namespace quorlin::cli

// What quorlin scan probes, from its options: TCP hosts from a list with
// ranges, and the baud rates as rates or codes.
#ifndef QUORLIN_TOOLS_CLI_SCAN_TARGETS_H_
#define QUORLIN_TOOLS_CLI_SCAN_TARGETS_H_

#include <cstddef>
#include <string>
#include <vector>

namespace quorlin::cli {

// Hosts one scan may probe: a /22's worth, enough for a site, and a bound
// on a mistyped range.
constexpr std::size_t kMaxScanHosts = 1024;

// "127.0.0.1,127.0.0.2-127.0.0.4,reader.local": names and IPv4 addresses,
// and ranges FIRST-LAST of IPv4 addresses (LAST may be its last number
// alone, "127.0.0.2-4"), in order, each once. False with *error for an
// empty item, an address that does not parse, a range that runs backwards
// or more than kMaxScanHosts hosts.
bool parse_host_list(const std::string& text, std::vector<std::string>* hosts, std::string* error);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_SCAN_TARGETS_H_

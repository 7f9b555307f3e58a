/*
 * Runs one piece of work on a connection that lives as long as the call, and parses hex and byte
 * arguments. Work given to with_reader must return an exit code, work given to on_reader a result
 * code, which is translated here. The parsers print their own message, so a caller need only
 * return kExitUsage.
 */
#include "tools/cli/reader_session.h"

#include <cstdlib>

#include "api/quorlin.h"
#include "tools/cli/open_reader.h"
#include "tools/cli/output.h"
#include "tools/cli/usage_error.h"
#include "tools/common/hex.h"

namespace quorlin::cli {

int with_reader(const ConnectionOptions& options, const std::function<int(Connection&)>& work) {
  Connection connection;
  if (const int opened = open_reader(options, &connection); opened != kExitOk) return opened;
  return work(connection);
}

int on_reader(const ConnectionOptions& options, const char* what,
              const std::function<int(Connection&)>& work) {
  return with_reader(options, [&](Connection& connection) {
    const int result = work(connection);
    return result == ResultOk ? kExitOk : fail_result(what, result);
  });
}

bool hex_argument(const char* what, const std::string& text, std::size_t size,
                  std::vector<std::uint8_t>* bytes) {
  if (!tools::parse_hex(text, bytes)) {
    report(what, "'" + shown_argument(text) + "' is not hex bytes", kExitUsage);
    return false;
  }
  if (size != 0 && bytes->size() != size) {
    report(what,
           "expected " + std::to_string(size) + " bytes, got " + std::to_string(bytes->size()),
           kExitUsage);
    return false;
  }
  return true;
}

bool byte_argument(const char* what, const std::string& text, std::uint8_t* byte) {
  char* end = nullptr;
  // Base 0 follows the prefix: "31" and "0x1F" both give 31, while "010" is octal and gives 8.
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  // An empty text also ends at '\0', hence its own test; "-1" wraps to a huge value and fails the
  // range.
  if (text.empty() || *end != '\0' || value > 0xFF) {
    report(what, "'" + shown_argument(text) + "' is not a byte (0 to 255, or 0x00 to 0xFF)",
           kExitUsage);
    return false;
  }
  *byte = static_cast<std::uint8_t>(value);
  return true;
}

}  // namespace quorlin::cli

#include "tools/cli/reader_session.h"

#include <cstdio>
#include <cstdlib>

#include "api/quorlin.h"
#include "tools/common/hex.h"

namespace quorlin::cli {

int on_reader(const ConnectionOptions& options, const char* what,
              const std::function<int(Connection&)>& work) {
  Connection connection;
  const int opened = connection.open(options);
  if (opened != ResultOk) return fail("open", opened);
  const int result = work(connection);
  return result == ResultOk ? 0 : fail(what, result);
}

bool hex_argument(const char* what, const std::string& text, std::size_t size,
                  std::vector<std::uint8_t>* bytes) {
  if (!tools::parse_hex(text, bytes)) {
    std::fprintf(stderr, "quorlin: %s: '%s' is not hex bytes\n", what, text.c_str());
    return false;
  }
  if (size != 0 && bytes->size() != size) {
    std::fprintf(stderr, "quorlin: %s: expected %zu bytes, got %zu\n", what, size, bytes->size());
    return false;
  }
  return true;
}

bool byte_argument(const char* what, const std::string& text, std::uint8_t* byte) {
  char* end = nullptr;
  const unsigned long value = std::strtoul(text.c_str(), &end, 0);
  if (text.empty() || *end != '\0' || value > 0xFF) {
    std::fprintf(stderr, "quorlin: %s: '%s' is not a byte (0 to 255, or 0x00 to 0xFF)\n", what,
                 text.c_str());
    return false;
  }
  *byte = static_cast<std::uint8_t>(value);
  return true;
}

}  // namespace quorlin::cli

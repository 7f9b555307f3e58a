/*
 * Checks byte arguments and reports a refusal itself, so a caller that gets false has only to
 * return the usage exit code.
 */
#include "tools/cli/byte_arguments.h"

#include "tools/cli/output.h"
#include "tools/cli/usage_error.h"
#include "tools/common/hex.h"

namespace quorlin::cli {

bool hex_argument(const char* what, const std::string& text, std::size_t size,
                  std::vector<std::uint8_t>* bytes) {
  if (!tools::parse_hex(text, bytes)) {
    report(what, "'" + shown_argument(text) + "' is not hex bytes", kExitUsage);
    return false;
  }
  // Size 0 accepts any length. On a mismatch the vector already holds the parsed bytes, so callers
  // must not use it after false.
  if (size != 0 && bytes->size() != size) {
    report(what,
           "expected " + std::to_string(size) + " bytes, got " + std::to_string(bytes->size()),
           kExitUsage);
    return false;
  }
  return true;
}

bool byte_argument(const char* what, const std::string& text, std::uint8_t* byte) {
  if (!tools::parse_byte(text, byte)) {
    report(what, "'" + shown_argument(text) + "' is not a byte (0 to 255, or 0x00 to 0xFF)",
           kExitUsage);
    return false;
  }
  return true;
}

}  // namespace quorlin::cli

// Options of the tag commands: which tag, which memory, which password.
#ifndef QUORLIN_TOOLS_CLI_TAG_OPTIONS_H_
#define QUORLIN_TOOLS_CLI_TAG_OPTIONS_H_

#include <cstdint>
#include <string>
#include <vector>

#include "tools/cli/password.h"

namespace CLI {
class App;
}

namespace quorlin::cli {

// One read carries at most 250 data bytes.
inline constexpr int kMaxReadWords = 125;

struct TagOptions {
  std::string epc;   // hex
  std::string mask;  // BANK:ADDR:BITS:HEX
  int bank = 3;
  int address = 0;
  int words = 1;
  std::string data;  // hex, for write
  PasswordOptions password;
};

void add_tag_options(CLI::App& command, TagOptions& options, bool with_data);
// --epc or --mask, and the password options; password_what names the
// password in the help.
void add_target_options(CLI::App& command, TagOptions& options, const char* password_what);

// The parsed form, ready for the library's arguments.
struct TagArguments {
  std::vector<std::uint8_t> epc;
  std::uint8_t epc_words = 0;
  std::uint8_t mask_bank = 0;
  std::uint8_t mask_address[2] = {0, 0};
  std::uint8_t mask_bits = 0;
  std::vector<std::uint8_t> mask_data;
  PasswordBytes password;
  std::vector<std::uint8_t> data;
};

// False with *error set when an option does not parse.
bool parse_tag_options(const TagOptions& options, TagArguments* out, std::string* error);
// The target alone: --epc, or --mask BANK:ADDR:BITS:HEX.
bool parse_target(const TagOptions& options, TagArguments* out, std::string* error);
bool parse_mask_option(const std::string& text, TagArguments* out, std::string* error);

// A select mask, BANK:ADDR:BITS:HEX: a bank name or number, the start bit
// address, the length in bits and ceil(BITS/8) bytes of hex.
struct MaskArguments {
  std::uint8_t bank = 0;
  std::uint8_t address[2] = {0, 0};  // high byte first
  std::uint8_t bits = 0;
  std::vector<std::uint8_t> data;
};
bool parse_mask(const std::string& text, MaskArguments* out, std::string* error);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_TAG_OPTIONS_H_

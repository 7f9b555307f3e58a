#include "tools/cli/tag_options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

// EPC-length byte that names the tag by mask instead of by EPC.
constexpr std::uint8_t kByMask = 0xFF;
constexpr std::size_t kMaxEpcBytes = 62;

}  // namespace

bool parse_mask_option(const std::string& text, TagArguments* out, std::string* error) {
  unsigned bank = 0;
  unsigned address = 0;
  unsigned bits = 0;
  char hex[600] = {};
  if (std::sscanf(text.c_str(), "%u:%u:%u:%599s", &bank, &address, &bits, hex) != 4 || bank > 255 ||
      address > 0xFFFF || bits > 255 || !tools::parse_hex(hex, &out->mask_data) ||
      out->mask_data.size() != (bits + 7) / 8) {
    *error = "--mask wants BANK:ADDR:BITS:HEX with ceil(BITS/8) bytes of HEX";
    return false;
  }
  out->mask_bank = static_cast<std::uint8_t>(bank);
  out->mask_address[0] = static_cast<std::uint8_t>(address >> 8);
  out->mask_address[1] = static_cast<std::uint8_t>(address);
  out->mask_bits = static_cast<std::uint8_t>(bits);
  out->epc_words = kByMask;
  return true;
}

void add_target_options(CLI::App& command, TagOptions& options, const char* password_what) {
  auto* epc = command.add_option("--epc", options.epc, "The tag's EPC, hex");
  auto* mask = command.add_option("--mask", options.mask, "Select by BANK:ADDR:BITS:HEX instead");
  epc->excludes(mask);
  add_password_options(command, options.password, password_what);
}

void add_tag_options(CLI::App& command, TagOptions& options, bool with_data) {
  add_target_options(command, options, "Access password");
  command.add_option("--bank", options.bank, "Memory bank: 0 reserved, 1 EPC, 2 TID, 3 user")
      ->check(CLI::Range(0, 255));
  command.add_option("--addr", options.address, "Word address")->check(CLI::Range(0, 255));
  if (with_data) {
    command.add_option("--data", options.data, "Words to write, hex")->required();
  } else {
    command.add_option("--words", options.words, "Word count")->check(CLI::Range(0, 255));
  }
}

bool parse_tag_options(const TagOptions& options, TagArguments* out, std::string* error) {
  if (!resolve_password(options.password, out->password, error)) return false;
  if (!options.data.empty() &&
      (!tools::parse_hex(options.data, &out->data) || out->data.size() % 2 != 0)) {
    *error = "--data wants whole words of hex";
    return false;
  }
  return parse_target(options, out, error);
}

bool parse_target(const TagOptions& options, TagArguments* out, std::string* error) {
  if (!options.mask.empty()) return parse_mask_option(options.mask, out, error);
  if (options.epc.empty()) {
    *error = "give --epc or --mask";
    return false;
  }
  if (!tools::parse_hex(options.epc, &out->epc) || out->epc.size() % 2 != 0 ||
      out->epc.size() > kMaxEpcBytes) {
    *error = "--epc wants whole words of hex, at most 31";
    return false;
  }
  out->epc_words = static_cast<std::uint8_t>(out->epc.size() / 2);
  return true;
}

std::string describe_tag_error(int code) {
  const char* name = "tag error";
  switch (code) {
    case 0x00:
      name = "other error";
      break;
    case 0x03:
      name = "memory overrun";
      break;
    case 0x04:
      name = "memory locked";
      break;
    case 0x0B:
      name = "insufficient power";
      break;
    case 0x0F:
      name = "non-specific error";
      break;
    default:
      break;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%s (0x%02X)", name, static_cast<unsigned>(code));
  return text;
}

}  // namespace quorlin::cli

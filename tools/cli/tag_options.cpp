/*
 * Registers the command-line options that pick a tag and a piece of its memory, then turns what
 * was typed into the bytes of TagArguments. The work has two stages: CLI11 fills a TagOptions
 * while it parses, and the parse functions convert that struct afterwards. The options are bound
 * by reference, so the TagOptions must stay alive until the parse is over. A target ends up either
 * as an EPC with its word count or as a mask, told apart by kByMask in epc_words. On failure *out
 * may be partly filled, so it counts only after a true result.
 */
#include "tools/cli/tag_options.h"

#include <CLI/CLI.hpp>
#include <cstdio>

#include "api/quorlin.h"
#include "tools/cli/arguments.h"
#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

// EPC-length byte that names the tag by mask instead of by EPC.
constexpr std::uint8_t kByMask = 0xFF;
constexpr std::size_t kMaxEpcBytes = 62;
constexpr long kLastMaskAddress = 0xFFFF;
constexpr long kLastByte = 0xFF;

// --bank takes a name or a number; the option holds the number.
CLI::Validator bank_validator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // Used through transform, the validator may rewrite the text before CLI11 converts it. The
        // int behind --bank could not take a name, so the digits replace it here.
        int bank = 0;
        if (!parse_bank(text, &bank)) return "wants reserved, epc, tid, user or a number 0 to 255";
        text = std::to_string(bank);
        return {};
      },
      "BANK");
}

CLI::Validator words_validator() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        long words = 0;
        // The wider limit comes first, so 126 to 255 pass it and get the message that names the
        // real limit.
        if (!parse_number(text, 0, kLastByte, &words)) return "wants a word count";
        if (words > kMaxReadWords) return "at most 125 words in one read";
        return {};
      },
      "N");
}

}  // namespace

// The error is set before any check, so each early return carries it. It is still set after
// success, so callers must go by the result.
bool parse_mask(const std::string& text, MaskArguments* out, std::string* error) {
  *error = "--mask wants BANK:ADDR:BITS:HEX with ceil(BITS/8) bytes of HEX";
  std::string parts[3];
  std::size_t at = 0;
  // Takes the three pieces that end in a colon; whatever follows the third colon is the hex.
  for (std::string& part : parts) {
    const std::size_t colon = text.find(':', at);
    if (colon == std::string::npos) return false;
    part = text.substr(at, colon - at);
    at = colon + 1;
  }
  int bank = 0;
  long address = 0;
  long bits = 0;
  // The byte count must match exactly: 12 bits need (12 + 7) / 8 = 2 bytes, so "epc:32:12:ABC0"
  // fits.
  if (!parse_bank(parts[0], &bank) || !parse_number(parts[1], 0, kLastMaskAddress, &address) ||
      !parse_number(parts[2], 0, kLastByte, &bits) ||
      !tools::parse_hex(text.substr(at), &out->data) ||
      out->data.size() != static_cast<std::size_t>(bits + 7) / 8) {
    return false;
  }
  out->bank = static_cast<std::uint8_t>(bank);
  // Bit address 288 is 0x0120 and becomes 0x01, 0x20.
  out->address[0] = static_cast<std::uint8_t>(address >> 8);
  out->address[1] = static_cast<std::uint8_t>(address);
  out->bits = static_cast<std::uint8_t>(bits);
  return true;
}

bool parse_mask_option(const std::string& text, TagArguments* out, std::string* error) {
  MaskArguments mask;
  if (!parse_mask(text, &mask, error)) return false;
  out->mask_bank = mask.bank;
  out->mask_address[0] = mask.address[0];
  out->mask_address[1] = mask.address[1];
  out->mask_bits = mask.bits;
  out->mask_data = mask.data;
  out->epc_words = kByMask;
  return true;
}

void add_target_options(CLI::App& command, TagOptions& options, const char* password_what) {
  auto* epc = command.add_option("--epc", options.epc, "The tag's EPC, hex");
  auto* mask = command.add_option("--mask", options.mask,
                                  "Select by BANK:ADDR:BITS:HEX instead (ADDR in bits)");
  // CLI11 refuses both options together; giving neither passes here and is caught in parse_target.
  epc->excludes(mask);
  add_password_options(command, options.password, password_what);
}

void add_tag_options(CLI::App& command, TagOptions& options, bool with_data) {
  add_target_options(command, options, "Access password");
  command
      .add_option("--bank", options.bank,
                  "Memory bank: reserved, epc, tid, user (any case) or 0 to 3")
      ->transform(bank_validator());
  command.add_option("--addr", options.address, "Word address")->check(CLI::Range(0, 255));
  if (with_data) {
    command.add_option("--data", options.data, "Words to write, hex")->required();
  } else {
    command.add_option("--words", options.words, "Word count, at most 125")
        ->check(words_validator());
  }
}

bool parse_tag_options(const TagOptions& options, TagArguments* out, std::string* error) {
  if (!resolve_password(options.password, out->password, error)) return false;
  // A read has no --data, so empty text is skipped. Three bytes are one and a half words and are
  // refused.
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
  // At most 62 bytes get here, so the count stays within 31 and cannot be mistaken for kByMask.
  out->epc_words = static_cast<std::uint8_t>(out->epc.size() / 2);
  return true;
}

}  // namespace quorlin::cli

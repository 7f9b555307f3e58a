#include "tools/cli/trace_secrets.h"

#include <algorithm>

#include "gen2/command_codes.h"

namespace quorlin::cli {
namespace {

// Request data of a tag-addressed Gen2 command: the leading counts, the EPC
// (2 x ENum bytes, none when ENum is 0xFF), then the command's own fields.
constexpr std::uint8_t kByMask = 0xFF;
constexpr std::size_t kPasswordSize = 4;
constexpr std::uint8_t kReservedBank = 0;

struct Request {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t at(std::size_t i) const { return i < size ? data[i] : 0; }
  // Bytes of EPC behind the ENum at offset enum_at.
  std::size_t epc_bytes(std::size_t enum_at) const {
    const std::uint8_t words = at(enum_at);
    return words == kByMask ? 0 : 2u * words;
  }
};

// How one command's request lays out its secrets.
struct Layout {
  std::size_t enum_at;         // where ENum lies
  std::size_t bank_after_epc;  // the bank's offset behind the EPC
  std::size_t address_size;    // the word address's bytes (1 or 2)
  bool has_count;              // a word count behind the address (reads, erase)
  bool has_words;              // data words behind the address (writes)
};

struct Rule {
  std::uint8_t code;
  Layout layout;
  bool reply_secret_on_reserved;  // a read: its reply is the reserved bank's words
};

// Gen2 memory access.
constexpr Rule kRules[] = {
    {gen2::kCmdReadData, {0, 1, 1, true, false}, true},
    {gen2::kCmdExtReadData, {0, 1, 2, true, false}, true},
    {gen2::kCmdBlockErase, {0, 1, 1, true, false}, false},
    {gen2::kCmdWriteData, {1, 2, 1, false, true}, false},
    {gen2::kCmdBlockWrite, {1, 2, 1, false, true}, false},
    {gen2::kCmdExtWriteData, {1, 2, 2, false, true}, false},
};

const Rule* rule_for(std::uint8_t code) {
  for (const Rule& rule : kRules) {
    if (rule.code == code) return &rule;
  }
  return nullptr;
}

std::size_t bank_offset(const Layout& layout, const Request& r) {
  return layout.bank_after_epc + r.epc_bytes(layout.enum_at);
}

void add(std::vector<Span>* spans, std::size_t offset, std::size_t size, std::size_t limit) {
  if (offset >= limit) return;
  spans->push_back({offset, std::min(size, limit - offset)});
}

}  // namespace

std::vector<Span> request_secrets(std::uint8_t code, const std::uint8_t* data, std::size_t size) {
  std::vector<Span> spans;
  const Request r{data, size};
  // WriteEPC_G2: ENum, then the access password.
  if (code == gen2::kCmdWriteEpc) {
    add(&spans, 1, kPasswordSize, size);
    return spans;
  }
  const Rule* rule = rule_for(code);
  if (rule == nullptr) return spans;
  const Layout& layout = rule->layout;
  const std::size_t bank = bank_offset(layout, r);
  const std::size_t after_address = bank + 1 + layout.address_size;
  std::size_t password = after_address + (layout.has_count ? 1 : 0);
  if (layout.has_words) {
    const std::size_t words = 2u * r.at(0);  // a write's word count leads its data
    // Words written to the reserved bank are passwords.
    if (r.at(bank) == kReservedBank) add(&spans, after_address, words, size);
    password += words;
  }
  add(&spans, password, kPasswordSize, size);
  return spans;
}

bool reply_is_secret(std::uint8_t code, const std::uint8_t* data, std::size_t size) {
  const Rule* rule = rule_for(code);
  if (rule == nullptr || !rule->reply_secret_on_reserved) return false;
  const Request r{data, size};
  const std::size_t bank = bank_offset(rule->layout, r);
  return bank < size && r.at(bank) == kReservedBank;
}

}  // namespace quorlin::cli

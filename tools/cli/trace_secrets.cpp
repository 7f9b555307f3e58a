#include "tools/cli/trace_secrets.h"

#include <algorithm>

#include "config/command_codes.h"
#include "frame/serial_number_guard.h"
#include "gen2/command_codes.h"

namespace quorlin::cli {
namespace {

// Request data of a tag-addressed Gen2 command: the leading counts, the EPC
// (2 x ENum bytes, none when ENum is 0xFF), then the command's own fields.
constexpr std::uint8_t kByMask = 0xFF;
constexpr std::size_t kPasswordSize = 4;
constexpr std::uint8_t kReservedBank = 0;
constexpr std::size_t kGuardSize = kDefaultSerialNumberGuard.size();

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

// How a memory access lays out its secrets.
struct Layout {
  std::size_t enum_at;         // where ENum lies
  std::size_t bank_after_epc;  // the bank's offset behind the EPC
  std::size_t address_size;    // the word address's bytes (1 or 2)
  bool has_count;              // a word count behind the address (reads, erase)
  bool has_words;              // data words behind the address (writes)
};

// Where a secret of fixed size starts: so many bytes into the request data,
// or so many bytes behind the EPC that the ENum at offset 0 counts.
enum class From { kStart, kBehindEpc };

// One command's secrets: a memory access (its password behind the address
// and data, the words written to or read from the reserved bank), or one
// secret of fixed size at a fixed place.
struct Rule {
  std::uint8_t code;
  bool memory;
  Layout layout;                  // a memory access
  bool reply_secret_on_reserved;  // a read: its reply is the reserved bank's words
  From from;                      // a fixed secret
  std::size_t offset;
  std::size_t size;
};

constexpr Rule memory_access(std::uint8_t code, Layout layout, bool reply_secret_on_reserved) {
  return {code, true, layout, reply_secret_on_reserved, From::kStart, 0, 0};
}
constexpr Rule fixed(std::uint8_t code, From from, std::size_t offset, std::size_t size) {
  return {code, false, {}, false, from, offset, size};
}

constexpr Rule kRules[] = {
    // Gen2 memory access.
    memory_access(gen2::kCmdReadData, {0, 1, 1, true, false}, true),
    memory_access(gen2::kCmdExtReadData, {0, 1, 2, true, false}, true),
    memory_access(gen2::kCmdBlockErase, {0, 1, 1, true, false}, false),
    memory_access(gen2::kCmdWriteData, {1, 2, 1, false, true}, false),
    memory_access(gen2::kCmdBlockWrite, {1, 2, 1, false, true}, false),
    memory_access(gen2::kCmdExtWriteData, {1, 2, 2, false, true}, false),
    // WriteEPC_G2: ENum, then the access password.
    fixed(gen2::kCmdWriteEpc, From::kStart, 1, kPasswordSize),
    // Gen2 tag state: the kill or access password behind ENum and EPC (the
    // lock's behind its two lock bytes, the Monza setting's behind its
    // two-byte word), or first of all where no tag is named.
    fixed(gen2::kCmdKill, From::kBehindEpc, 0, kPasswordSize),
    fixed(gen2::kCmdLock, From::kBehindEpc, 2, kPasswordSize),
    fixed(gen2::kCmdSetPrivacyByEpc, From::kBehindEpc, 0, kPasswordSize),
    fixed(gen2::kCmdSetPrivacyWithoutEpc, From::kStart, 0, kPasswordSize),
    fixed(gen2::kCmdResetPrivacy, From::kStart, 0, kPasswordSize),
    fixed(gen2::kCmdEasConfigure, From::kBehindEpc, 0, kPasswordSize),
    fixed(gen2::kCmdBlockLock, From::kBehindEpc, 0, kPasswordSize),
    fixed(gen2::kCmdGetMonza4QtWork, From::kBehindEpc, 0, kPasswordSize),
    fixed(gen2::kCmdSetMonza4QtWork, From::kBehindEpc, 2, kPasswordSize),
    // Configuration: SetSeriaNo's serial-number guard leads its data.
    fixed(config::kCmdSetSerialNumber, From::kStart, 0, kGuardSize),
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

void add_memory_secrets(const Layout& layout, const Request& r, std::vector<Span>* spans) {
  const std::size_t bank = bank_offset(layout, r);
  const std::size_t after_address = bank + 1 + layout.address_size;
  std::size_t password = after_address + (layout.has_count ? 1 : 0);
  if (layout.has_words) {
    const std::size_t words = 2u * r.at(0);  // a write's word count leads its data
    // Words written to the reserved bank are passwords.
    if (r.at(bank) == kReservedBank) add(spans, after_address, words, r.size);
    password += words;
  }
  add(spans, password, kPasswordSize, r.size);
}

}  // namespace

std::vector<Span> request_secrets(std::uint8_t code, const std::uint8_t* data, std::size_t size) {
  std::vector<Span> spans;
  const Request r{data, size};
  const Rule* rule = rule_for(code);
  if (rule == nullptr) return spans;
  if (rule->memory) {
    add_memory_secrets(rule->layout, r, &spans);
  } else {
    const std::size_t start = rule->from == From::kBehindEpc ? 1 + r.epc_bytes(0) : 0;
    add(&spans, start + rule->offset, rule->size, size);
  }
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

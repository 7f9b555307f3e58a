// AccessSpecs at work: the first enabled one whose ROSpec, antenna and tag
// patterns match a newly seen tag runs its operations on it through the
// reader, and its results go into that tag's report.
#include "tools/gateway/llrp/constants.h"
#include "tools/gateway/llrp/session.h"

namespace quorlin::llrp {
namespace {

// Memory bank numbers of C1G2.
constexpr std::uint8_t kBankEpc = 1;
constexpr std::size_t kBitsPerWord = 16;

// The bits of the tag's EPC bank as the reader's inventory knows them: a
// zero CRC (the reader does not hand it on), the PC of the EPC's length,
// the EPC.
std::vector<std::uint8_t> epc_bank(const std::vector<std::uint8_t>& epc) {
  const std::size_t words = (epc.size() + 1) / 2;
  std::vector<std::uint8_t> bank{0, 0, static_cast<std::uint8_t>(words << 3), 0};
  bank.insert(bank.end(), epc.begin(), epc.end());
  return bank;
}

bool bit(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return at / 8 < bytes.size() && (bytes[at / 8] & (0x80u >> (at % 8))) != 0;
}

// Whether the memory, starting at bit `offset` of the bank, matches.
bool matches(const TargetTag& target, const std::vector<std::uint8_t>& memory, std::size_t offset) {
  bool equal = true;
  for (std::size_t i = 0; i < target.mask.bit_count && equal; ++i) {
    if (!bit(target.mask.bits, i)) continue;
    equal = bit(memory, offset + i) == bit(target.data.bits, i);
  }
  return equal == target.match;
}

std::uint8_t result_code(OpKind kind, AccessOutcome outcome) {
  // Each operation's result enumeration orders its codes differently.
  struct Codes {
    std::uint8_t tag_error, no_tag, reader_error;
  };
  Codes codes{1, 2, 3};
  switch (kind) {
    case OpKind::kRead:
      codes = {1, 2, 3};
      break;
    case OpKind::kWrite:
      codes = {4, 5, 6};
      break;
    case OpKind::kLock:
      codes = {2, 3, 4};
      break;
    case OpKind::kKill:
      codes = {3, 4, 5};
      break;
  }
  switch (outcome) {
    case AccessOutcome::kOk:
      return 0;
    case AccessOutcome::kTagError:
      return codes.tag_error;
    case AccessOutcome::kNoTag:
      return codes.no_tag;
    default:
      return codes.reader_error;
  }
}

}  // namespace

void Session::run_access(const RoSpec& spec, const TagRead& read, TagReport& report) {
  for (auto it = access_specs_.begin(); it != access_specs_.end(); ++it) {
    AccessSpec& access = it->second;
    if (!access.enabled) continue;
    if (access.rospec_id != 0 && access.rospec_id != spec.id) continue;
    if (access.antenna_id != 0 && access.antenna_id != read.antenna) continue;
    bool all_match = true;
    for (const auto& target : access.targets) {
      if (target.bank == kBankEpc) {
        all_match = all_match && matches(target, epc_bank(read.epc), target.pointer);
        continue;
      }
      // Other banks are read from the tag, from the word that holds the
      // pattern's first bit to the one that holds its last.
      const std::size_t first_word = target.pointer / kBitsPerWord;
      const std::size_t last_bit = target.pointer + target.mask.bit_count;
      const auto words =
          static_cast<std::uint16_t>((last_bit + kBitsPerWord - 1) / kBitsPerWord - first_word);
      std::vector<std::uint16_t> memory_words;
      if (target.mask.bit_count != 0 &&
          reader_.read(read.epc, target.bank, static_cast<std::uint16_t>(first_word), words, 0,
                       memory_words) != AccessOutcome::kOk) {
        all_match = false;
        continue;
      }
      std::vector<std::uint8_t> memory;
      for (auto word : memory_words) {
        memory.push_back(static_cast<std::uint8_t>(word >> 8));
        memory.push_back(static_cast<std::uint8_t>(word));
      }
      all_match = all_match && matches(target, memory, target.pointer % kBitsPerWord);
    }
    if (!all_match) continue;
    report.access_spec_id = access.id;
    for (const auto& op : access.ops) {
      OpResult result;
      result.kind = op.kind;
      result.op_id = op.id;
      AccessOutcome outcome = AccessOutcome::kOk;
      switch (op.kind) {
        case OpKind::kRead:
          outcome = reader_.read(read.epc, op.bank, op.word_pointer, op.word_count, op.password,
                                 result.read_data);
          break;
        case OpKind::kWrite:
          outcome = reader_.write(read.epc, op.bank, op.word_pointer, op.data, op.password);
          if (outcome == AccessOutcome::kOk) {
            result.words_written = static_cast<std::uint16_t>(op.data.size());
          }
          break;
        case OpKind::kLock:
          for (const auto& payload : op.locks) {
            outcome = reader_.lock(read.epc, payload, op.password);
            if (outcome != AccessOutcome::kOk) break;
          }
          break;
        case OpKind::kKill:
          // A tag with a zero kill password cannot be killed.
          outcome =
              op.password == 0 ? AccessOutcome::kRefused : reader_.kill(read.epc, op.password);
          break;
      }
      result.result = op.kind == OpKind::kKill && op.password == 0 ? std::uint8_t{1}
                                                                   : result_code(op.kind, outcome);
      if (result.result != 0) result.read_data.clear();
      report.results.push_back(std::move(result));
      if (outcome != AccessOutcome::kOk) break;
    }
    if (access.operation_count != 0 && --access.operation_count == 0) access_specs_.erase(it);
    return;
  }
}

}  // namespace quorlin::llrp

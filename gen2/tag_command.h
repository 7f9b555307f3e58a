// Tag-addressed Gen2 commands: TagTarget, the EPC-length byte that names a
// tag by its EPC or by a SelectMask, and the one helper that lays out and
// runs every such command.
#ifndef QUORLIN_GEN2_TAG_COMMAND_H_
#define QUORLIN_GEN2_TAG_COMMAND_H_

#include <cstddef>
#include <cstdint>

#include "gen2/command_codes.h"
#include "protocol/exchange.h"
#include "protocol/select_mask.h"

namespace quorlin::gen2 {

// The EPC-length byte (ENum) and its two limits, in command_codes.h.
using gen2::kMaskTarget;
using gen2::kMaxEpcWords;

// Gen2 counts memory in 16-bit words; passwords are 4 bytes.
inline constexpr std::size_t kBytesPerWord = 2;
inline constexpr std::size_t kPasswordSize = 4;

// A tag named by EPC or by mask.
struct TagTarget {
  std::uint8_t epc_words;  // the EPC-length byte
  const std::uint8_t* epc;
  SelectMask mask;

  // False for an EPC-length byte of 32 to 254.
  bool valid() const { return epc_words <= kMaxEpcWords || epc_words == kMaskTarget; }
  bool by_mask() const { return epc_words == kMaskTarget; }
};

// The memory bank that holds the kill and access passwords.
inline constexpr std::uint8_t kReservedBank = 0;

// A 4-byte password as it stands in the caller's array; the trace and a
// capture mask it.
inline Field password_field(const std::uint8_t* bytes) {
  return Field{bytes, kPasswordSize}.secret();
}
// The bank byte of a read: a read of the reserved bank brings passwords back.
inline Field read_bank_field(std::uint8_t bank) {
  return Field{bank}.hides_reply(bank == kReservedBank);
}
// The words of a write: those written to the reserved bank are passwords.
inline Field written_words_field(std::uint8_t bank, const std::uint8_t* bytes, std::uint8_t n) {
  return Field{bytes, kBytesPerWord * n}.secret(bank == kReservedBank);
}
// n words as they stand in the caller's buffer.
inline Field words_field(const std::uint8_t* bytes, std::uint8_t n) {
  return {bytes, kBytesPerWord * n};
}

// Runs a tag-addressed command. Its request data are the fields before ENum
// (a write's word count), ENum, the EPC in the EPC form, the command's own
// fields, and the SelectMask in the mask form. An ENum of 32 to 254 returns
// ResultParameterError with nothing sent and nothing written. The reply
// sets *tag_error and fills the outputs as run_with_slots does.
int run_tag_command(const CommandRules& rules, std::uint8_t* reader_address,
                    const TagTarget& target, Fields before, Fields fields, std::int32_t* tag_error,
                    int port_index, Outputs outputs = {});

}  // namespace quorlin::gen2

#endif  // QUORLIN_GEN2_TAG_COMMAND_H_

// The tags in the simulated reader's field: Gen2 tags with their memory
// banks, lock states, privacy, EAS and chip kind, ISO 18000-6B tags, and the
// reader's own buffer of inventoried tags.
#ifndef QUORLIN_TOOLS_SIM_TAG_FIELD_H_
#define QUORLIN_TOOLS_SIM_TAG_FIELD_H_

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tools/sim/iso6b_tags.h"

namespace quorlin::sim {

using Bytes = std::vector<std::uint8_t>;

// Gen2 memory banks.
enum Bank : std::uint8_t { kReserved = 0, kEpcBank = 1, kTidBank = 2, kUserBank = 3 };
inline constexpr int kBankCount = 4;

// What a Gen2 lock guards: the two passwords in the reserved bank, and the
// EPC, TID and user banks. The simulator reads the first lock byte as one of
// these.
enum LockArea : std::uint8_t {
  kKillPasswordArea = 0,
  kAccessPasswordArea = 1,
  kEpcArea = 2,
  kTidArea = 3,
  kUserArea = 4,
};
inline constexpr int kLockAreaCount = 5;

// An area's lock state, in the order of the simulator's second lock byte:
// open, permanently open, password-locked (writes, and for a password its
// reads, need the access password), permanently locked.
enum class Lock : std::uint8_t { kUnlocked, kPermaUnlocked, kLocked, kPermalocked };
inline constexpr int kLockStateCount = 4;

// Tag error codes of a 0xFC reply.
inline constexpr std::uint8_t kTagErrorOther = 0x00;    // e.g. a command the chip lacks
inline constexpr std::uint8_t kTagErrorOverrun = 0x03;  // address out of range
inline constexpr std::uint8_t kTagErrorLocked = 0x04;   // locked, or wrong password

// The tag chips the simulator tells apart.
enum class ChipKind : std::uint8_t { kPlain, kMonza4Qt };

struct Tag {
  // Each bank as bytes: reserved is kill and access password (2 words
  // each); the EPC bank is stored CRC, PC and EPC.
  std::array<Bytes, kBankCount> banks;
  std::array<Lock, kLockAreaCount> locks{};
  // User-memory blocks that are permalocked, by block number.
  std::set<std::uint8_t> locked_blocks;
  // In privacy, a tag answers neither inventories nor its EPC or a mask.
  bool in_privacy = false;
  bool eas_armed = false;
  ChipKind kind = ChipKind::kPlain;
  // A Monza 4QT's work word.
  std::uint16_t work_word = 0;

  static Tag make(const Bytes& epc, const Bytes& tid, const Bytes& user,
                  std::uint32_t kill_password = 0, std::uint32_t access_password = 0);
  Bytes epc() const;
  void set_epc(const Bytes& epc);
  std::uint32_t kill_password() const;
  std::uint32_t access_password() const;
};

// A mask over a bank's bits: start bit address, length in bits, bytes.
struct Mask {
  std::uint8_t bank;
  std::uint16_t bit_address;
  std::uint8_t bit_length;
  Bytes bits;
  bool matches(const Tag& tag) const;
};

// The reader's own buffer of inventoried tags, and its save-length byte.
// A record fits one buffer-read frame beside its count byte.
inline constexpr std::size_t kMaxBufferRecordSize = 249;
struct ReaderBuffer {
  std::vector<Bytes> records;
  std::uint8_t save_length = 0;
};

struct TagField {
  std::vector<Tag> tags;
  std::vector<Tag6B> tags_6b;
  ReaderBuffer buffer;

  // A few Gen2 tags with distinct EPCs, TIDs and user memory, and the
  // standard 6B tags.
  static TagField standard();
  // count Gen2 tags with EPCs numbered from 1, and no 6B tags.
  static TagField generated(int count);
  // A scenario file: {"tags": [...], "generate": N, "tags_6b": [...],
  // "buffer": {...}}. False with *error set.
  static bool load(const std::string& path, TagField* field, std::string* error);
};

// The record the reader keeps of a tag: its EPC length in bytes, its EPC.
Bytes inventory_record(const Bytes& epc);
// The EPC of the count-th generated tag.
Bytes generated_epc(int count);

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_TAG_FIELD_H_

// The tags in the simulated reader's field: Gen2 tags with their memory
// banks and lock states, and ISO 18000-6B tags.
#ifndef QUORLIN_TOOLS_SIM_TAG_FIELD_H_
#define QUORLIN_TOOLS_SIM_TAG_FIELD_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/sim/iso6b_tags.h"

namespace quorlin::sim {

using Bytes = std::vector<std::uint8_t>;

// Gen2 memory banks.
enum Bank : std::uint8_t { kReserved = 0, kEpcBank = 1, kTidBank = 2, kUserBank = 3 };
inline constexpr int kBankCount = 4;

enum class Lock { kUnlocked, kLocked, kPermalocked };

// Tag error codes of a 0xFC reply.
inline constexpr std::uint8_t kTagErrorOther = 0x00;
inline constexpr std::uint8_t kTagErrorOverrun = 0x03;  // address out of range
inline constexpr std::uint8_t kTagErrorLocked = 0x04;   // locked, or wrong password

struct Tag {
  // Each bank as bytes: reserved is kill and access password (4 words); the
  // EPC bank is stored CRC, PC and EPC.
  std::array<Bytes, kBankCount> banks;
  std::array<Lock, kBankCount> locks{};

  static Tag make(const Bytes& epc, const Bytes& tid, const Bytes& user,
                  std::uint32_t kill_password = 0, std::uint32_t access_password = 0);
  Bytes epc() const;
  void set_epc(const Bytes& epc);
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

struct TagField {
  std::vector<Tag> tags;
  std::vector<Tag6B> tags_6b;

  // A few Gen2 tags with distinct EPCs, TIDs and user memory, and the
  // standard 6B tags.
  static TagField standard();
  // count Gen2 tags with EPCs numbered from 1, and no 6B tags.
  static TagField generated(int count);
  // A scenario file: {"tags": [...], "generate": N, "tags_6b": [...]}.
  // False with *error set.
  static bool load(const std::string& path, TagField* field, std::string* error);
};

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_TAG_FIELD_H_

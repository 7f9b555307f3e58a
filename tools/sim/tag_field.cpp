/*
 * Keeps a tag as the raw bytes of its banks and works its EPC and passwords out from them. These
 * have no copy elsewhere, so a change to the bank bytes shows at once in what the accessors and
 * masks see. Both field builders make their Gen2 tags through Tag::make, which lays the banks out.
 */
#include "tools/sim/tag_field.h"

#include <algorithm>

#include "frame/crc16.h"

namespace quorlin::sim {
namespace {

// EPC bank: StoredCRC word, PC word, then the EPC.
constexpr std::size_t kEpcOffset = 4;
constexpr int kPcLengthShift = 11;  // EPC length in words sits in the PC's top bits
constexpr std::size_t kKillPasswordOffset = 0;
constexpr std::size_t kAccessPasswordOffset = 4;

Bytes be32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

std::uint32_t be32_at(const Bytes& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | bytes[at + i];
  return value;
}

bool bit_at(const Bytes& bytes, std::size_t bit) {
  // Bit 0 is the top bit of byte 0, so bit 10 sits in byte 1 and is shifted down by 5.
  return ((bytes[bit / 8] >> (7 - bit % 8)) & 1) != 0;
}

}  // namespace

Tag Tag::make(const Bytes& epc, const Bytes& tid, const Bytes& user, std::uint32_t kill_password,
              std::uint32_t access_password) {
  Tag tag;
  tag.banks[kReserved] = be32(kill_password);
  const Bytes access = be32(access_password);
  tag.banks[kReserved].insert(tag.banks[kReserved].end(), access.begin(), access.end());
  tag.set_epc(epc);
  tag.banks[kTidBank] = tid;
  tag.banks[kUserBank] = user;
  return tag;
}

Bytes Tag::epc() const {
  const Bytes& bank = banks[kEpcBank];
  // A PC of 0x3000 has 0x30 in its high byte, and 0x30 >> 3 gives 6 words, a 12-byte EPC.
  const std::size_t words = static_cast<std::size_t>(bank[2] >> (kPcLengthShift - 8));
  // The PC is tag memory and may claim more words than the bank holds, so the end is clamped. The
  // bank must still have its 4 leading bytes.
  const std::size_t end = std::min(bank.size(), kEpcOffset + 2 * words);
  return Bytes(bank.begin() + kEpcOffset, bank.begin() + static_cast<std::ptrdiff_t>(end));
}

void Tag::set_epc(const Bytes& epc) {
  // Five bits hold the length, so an EPC must have an even number of bytes and at most 31 words.
  const auto pc = static_cast<std::uint16_t>((epc.size() / 2) << kPcLengthShift);
  Bytes bank{0, 0, static_cast<std::uint8_t>(pc >> 8), static_cast<std::uint8_t>(pc)};
  bank.insert(bank.end(), epc.begin(), epc.end());
  // The CRC covers the PC and the EPC but not its own two bytes, so both must be in place first.
  store_crc(bank.data(), crc16(bank.data() + 2, bank.size() - 2));
  banks[kEpcBank] = bank;
}

std::uint32_t Tag::kill_password() const {
  return be32_at(banks[kReserved], kKillPasswordOffset);
}

std::uint32_t Tag::access_password() const {
  return be32_at(banks[kReserved], kAccessPasswordOffset);
}

bool Mask::matches(const Tag& tag) const {
  if (bank >= kBankCount) return false;
  const Bytes& memory = tag.banks[bank];
  // Widening to size_t keeps the sum from wrapping. The caller must supply at least bit_length
  // bits in the mask.
  if (std::size_t{bit_address} + bit_length > memory.size() * 8) return false;
  for (std::size_t i = 0; i < bit_length; ++i) {
    if (bit_at(memory, bit_address + i) != bit_at(bits, i)) return false;
  }
  return true;
}

Bytes inventory_record(const Bytes& epc) {
  Bytes record{static_cast<std::uint8_t>(epc.size())};
  record.insert(record.end(), epc.begin(), epc.end());
  return record;
}

Bytes generated_epc(int count) {
  Bytes epc(12, 0);
  epc[0] = 0x30;
  // The number is big-endian: tag 258 ends in 0x01, 0x02, and numbers repeat above 65535.
  epc[10] = static_cast<std::uint8_t>(count >> 8);
  epc[11] = static_cast<std::uint8_t>(count);
  return epc;
}

TagField TagField::standard() {
  TagField field;
  field.tags.push_back(
      Tag::make({0xE2, 0x00, 0x34, 0x12, 0x01, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x10, 0x01},
                {0xE2, 0x80, 0x11, 0x05, 0x20, 0x00, 0x71, 0x01}, Bytes(16, 0x00)));
  Tag monza = Tag::make({0xE2, 0x00, 0x34, 0x12, 0x01, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x10, 0x02},
                        {0xE2, 0x80, 0x11, 0x05, 0x20, 0x00, 0x71, 0x02}, Bytes(16, 0x11));
  monza.kind = ChipKind::kMonza4Qt;
  field.tags.push_back(monza);
  Tag guarded = Tag::make({0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03},
                          {0xE2, 0x80, 0x11, 0x05, 0x20, 0x00, 0x71, 0x03}, Bytes(16, 0x22),
                          0x11112222, 0x12345678);
  // Writing these areas, or reading the two passwords, now takes the access password; the EPC and
  // TID areas keep the default, unlocked.
  guarded.locks[kKillPasswordArea] = Lock::kLocked;
  guarded.locks[kAccessPasswordArea] = Lock::kLocked;
  guarded.locks[kUserArea] = Lock::kLocked;
  field.tags.push_back(guarded);
  field.tags_6b = standard_6b_tags();
  return field;
}

TagField TagField::generated(int count) {
  TagField field;
  for (int i = 1; i <= count; ++i) {
    Bytes tid{0xE2,
              0x80,
              0x11,
              0x05,
              0x20,
              0x00,
              static_cast<std::uint8_t>(i >> 8),
              static_cast<std::uint8_t>(i)};
    field.tags.push_back(Tag::make(generated_epc(i), tid, Bytes(16, 0)));
  }
  return field;
}

}  // namespace quorlin::sim

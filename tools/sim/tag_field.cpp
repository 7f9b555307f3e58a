#include "tools/sim/tag_field.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "frame/crc16.h"
#include "tools/common/hex.h"

namespace quorlin::sim {
namespace {

// EPC bank: StoredCRC word, PC word, then the EPC.
constexpr std::size_t kEpcOffset = 4;
constexpr int kPcLengthShift = 11;  // EPC length in words sits in the PC's top bits
constexpr std::size_t kAccessPasswordOffset = 4;

Bytes be32(std::uint32_t value) {
  return {static_cast<std::uint8_t>(value >> 24), static_cast<std::uint8_t>(value >> 16),
          static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

bool bit_at(const Bytes& bytes, std::size_t bit) {
  return ((bytes[bit / 8] >> (7 - bit % 8)) & 1) != 0;
}

Lock parse_lock(const std::string& text) {
  if (text == "locked") return Lock::kLocked;
  if (text == "permalocked") return Lock::kPermalocked;
  return Lock::kUnlocked;
}

Bytes hex_field(const nlohmann::json& j, const char* key, const char* fallback) {
  Bytes bytes;
  tools::parse_hex(j.value(key, std::string(fallback)), &bytes);
  return bytes;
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
  const std::size_t words = static_cast<std::size_t>(bank[2] >> (kPcLengthShift - 8));
  const std::size_t end = std::min(bank.size(), kEpcOffset + 2 * words);
  return Bytes(bank.begin() + kEpcOffset, bank.begin() + static_cast<std::ptrdiff_t>(end));
}

void Tag::set_epc(const Bytes& epc) {
  const auto pc = static_cast<std::uint16_t>((epc.size() / 2) << kPcLengthShift);
  Bytes bank{0, 0, static_cast<std::uint8_t>(pc >> 8), static_cast<std::uint8_t>(pc)};
  bank.insert(bank.end(), epc.begin(), epc.end());
  store_crc(bank.data(), crc16(bank.data() + 2, bank.size() - 2));
  banks[kEpcBank] = bank;
}

std::uint32_t Tag::access_password() const {
  const Bytes& r = banks[kReserved];
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) value = value << 8 | r[kAccessPasswordOffset + i];
  return value;
}

bool Mask::matches(const Tag& tag) const {
  if (bank >= kBankCount) return false;
  const Bytes& memory = tag.banks[bank];
  if (std::size_t{bit_address} + bit_length > memory.size() * 8) return false;
  for (std::size_t i = 0; i < bit_length; ++i) {
    if (bit_at(memory, bit_address + i) != bit_at(bits, i)) return false;
  }
  return true;
}

TagField TagField::standard() {
  TagField field;
  field.tags.push_back(
      Tag::make({0xE2, 0x00, 0x34, 0x12, 0x01, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x10, 0x01},
                {0xE2, 0x80, 0x11, 0x05, 0x20, 0x00, 0x71, 0x01}, Bytes(16, 0x00)));
  field.tags.push_back(
      Tag::make({0xE2, 0x00, 0x34, 0x12, 0x01, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x10, 0x02},
                {0xE2, 0x80, 0x11, 0x05, 0x20, 0x00, 0x71, 0x02}, Bytes(16, 0x11)));
  Tag guarded = Tag::make({0x30, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03},
                          {0xE2, 0x80, 0x11, 0x05, 0x20, 0x00, 0x71, 0x03}, Bytes(16, 0x22),
                          0x11112222, 0x12345678);
  guarded.locks[kReserved] = Lock::kLocked;
  guarded.locks[kUserBank] = Lock::kLocked;
  field.tags.push_back(guarded);
  field.tags_6b = standard_6b_tags();
  return field;
}

TagField TagField::generated(int count) {
  TagField field;
  for (int i = 1; i <= count; ++i) {
    Bytes epc(12, 0);
    epc[0] = 0x30;
    epc[10] = static_cast<std::uint8_t>(i >> 8);
    epc[11] = static_cast<std::uint8_t>(i);
    Bytes tid{0xE2,
              0x80,
              0x11,
              0x05,
              0x20,
              0x00,
              static_cast<std::uint8_t>(i >> 8),
              static_cast<std::uint8_t>(i)};
    field.tags.push_back(Tag::make(epc, tid, Bytes(16, 0)));
  }
  return field;
}

bool TagField::load(const std::string& path, TagField* field, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  try {
    const nlohmann::json scenario = nlohmann::json::parse(in);
    *field = generated(scenario.value("generate", 0));
    static const char* const kLockKeys[kBankCount] = {"reserved", "epc", "tid", "user"};
    for (const auto& t : scenario.value("tags", nlohmann::json::array())) {
      Tag tag = Tag::make(hex_field(t, "epc", ""), hex_field(t, "tid", "E2801105"),
                          hex_field(t, "user", "00000000"),
                          static_cast<std::uint32_t>(
                              std::stoul(t.value("kill_password", std::string("0")), nullptr, 16)),
                          static_cast<std::uint32_t>(std::stoul(
                              t.value("access_password", std::string("0")), nullptr, 16)));
      const auto locks = t.value("locks", nlohmann::json::object());
      for (int b = 0; b < kBankCount; ++b) {
        tag.locks[static_cast<std::size_t>(b)] =
            parse_lock(locks.value(kLockKeys[b], std::string()));
      }
      field->tags.push_back(tag);
    }
    field->tags_6b = parse_6b_tags(scenario.value("tags_6b", nlohmann::json::array()));
  } catch (const std::exception& e) {
    *error = path + ": " + e.what();
    return false;
  }
  return true;
}

}  // namespace quorlin::sim

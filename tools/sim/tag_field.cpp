#include "tools/sim/tag_field.h"

#include <algorithm>
#include <fstream>
#include <initializer_list>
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

const char* const kBankKeys[kBankCount] = {"reserved", "epc", "tid", "user"};
// An EPC's length in words sits in five bits of the PC.
constexpr std::size_t kMaxEpcWords = 31;
constexpr std::size_t kPasswordBytes = 4;
constexpr int kMaxGenerated = 5000;

// A refusal that names the field: "tags[0].epc: ...".
struct Refusal {
  std::string text;
};

[[noreturn]] void refuse(const std::string& field, const std::string& why) {
  throw Refusal{field + ": " + why};
}

void only_keys(const nlohmann::json& object, std::initializer_list<const char*> keys,
               const std::string& where) {
  if (!object.is_object()) refuse(where, "wants an object");
  for (const auto& [key, value] : object.items()) {
    if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) ==
        keys.end()) {
      refuse(where.empty() ? key : where + "." + key, "unknown field");
    }
  }
}

std::string text_of(const nlohmann::json& j, const char* key, const char* fallback,
                    const std::string& field) {
  if (!j.contains(key)) return fallback;
  if (!j[key].is_string()) refuse(field, "wants a string");
  return j[key].get<std::string>();
}

// Whole 16-bit words of hex, at most max_words of them.
Bytes words_field(const nlohmann::json& j, const char* key, const char* fallback,
                  const std::string& where, std::size_t max_words) {
  const std::string field = where + "." + key;
  Bytes bytes;
  if (!tools::parse_hex(text_of(j, key, fallback, field), &bytes) || bytes.size() % 2 != 0) {
    refuse(field, "wants whole 16-bit words of hex");
  }
  if (bytes.size() / 2 > max_words) {
    refuse(field, "at most " + std::to_string(max_words) + " words");
  }
  return bytes;
}

std::uint32_t password_field(const nlohmann::json& j, const char* key, const std::string& where) {
  const std::string field = where + "." + key;
  Bytes bytes;
  if (!tools::parse_hex(text_of(j, key, "00000000", field), &bytes) ||
      bytes.size() != kPasswordBytes) {
    refuse(field, "wants 8 hex digits");
  }
  return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 |
         std::uint32_t{bytes[2]} << 8 | bytes[3];
}

Lock lock_of(const nlohmann::json& value, const std::string& field) {
  const std::string text = value.is_string() ? value.get<std::string>() : std::string();
  if (text == "unlocked") return Lock::kUnlocked;
  if (text == "locked") return Lock::kLocked;
  if (text == "permalocked") return Lock::kPermalocked;
  refuse(field, "wants unlocked, locked or permalocked");
}

Tag tag_of(const nlohmann::json& t, const std::string& where) {
  only_keys(t, {"epc", "tid", "user", "kill_password", "access_password", "locks"}, where);
  constexpr std::size_t kAnyLength = 0xFFFF;
  Tag tag = Tag::make(words_field(t, "epc", "", where, kMaxEpcWords),
                      words_field(t, "tid", "E2801105", where, kAnyLength),
                      words_field(t, "user", "00000000", where, kAnyLength),
                      password_field(t, "kill_password", where),
                      password_field(t, "access_password", where));
  if (!t.contains("locks")) return tag;
  const nlohmann::json& locks = t["locks"];
  only_keys(locks, {"reserved", "epc", "tid", "user"}, where + ".locks");
  for (std::size_t b = 0; b < kBankCount; ++b) {
    if (locks.contains(kBankKeys[b])) {
      tag.locks[b] = lock_of(locks[kBankKeys[b]], where + ".locks." + kBankKeys[b]);
    }
  }
  return tag;
}

int generated_count(const nlohmann::json& scenario) {
  if (!scenario.contains("generate")) return 0;
  const nlohmann::json& n = scenario["generate"];
  if (!n.is_number_integer() || n.get<long long>() < 0 || n.get<long long>() > kMaxGenerated) {
    refuse("generate", "wants a count from 0 to " + std::to_string(kMaxGenerated));
  }
  return n.get<int>();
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
    only_keys(scenario, {"generate", "tags"}, "");
    TagField loaded = generated(generated_count(scenario));
    if (scenario.contains("tags")) {
      if (!scenario["tags"].is_array()) refuse("tags", "wants a list");
      for (std::size_t i = 0; i < scenario["tags"].size(); ++i) {
        loaded.tags.push_back(tag_of(scenario["tags"][i], "tags[" + std::to_string(i) + "]"));
      }
    }
    *field = std::move(loaded);
  } catch (const Refusal& refusal) {
    *error = path + ": " + refusal.text;
    return false;
  } catch (const std::exception& e) {
    *error = path + ": " + e.what();
    return false;
  }
  return true;
}

}  // namespace quorlin::sim

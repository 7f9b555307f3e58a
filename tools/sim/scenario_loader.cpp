// The scenario file: a JSON description of the tags in the field, checked
// field by field, so that every refusal names the field it is about.
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "gen2/command_codes.h"
#include "tools/common/hex.h"
#include "tools/sim/tag_field.h"

namespace quorlin::sim {
namespace {

constexpr std::size_t kPasswordBytes = 4;
constexpr std::size_t kWorkWordBytes = 2;
// Holds for generated tags and for generated buffer records, each counted by itself.
constexpr int kMaxGenerated = 5000;

// A refusal that names the field: "tags[0].epc: ...".
struct Refusal {
  std::string text;
};

// Throws, so that a check nested several calls deep ends the load at the first bad field;
// TagField::load catches it and puts the path in front. Being noreturn lets lock_of and kind_of
// end in this call without a return value.
[[noreturn]] void refuse(const std::string& field, const std::string& why) {
  throw Refusal{field + ": " + why};
}

// At the top level where is empty and the key stands alone: "tags", not ".tags".
std::string field_name(const std::string& where, const std::string& key) {
  return where.empty() ? key : where + "." + key;
}

// Refuses keys outside the list, so that a misspelt optional field is an error and does not
// silently fall back to its default. It also makes sure that the value is an object, which the
// field readers rely on, so it has to run before them.
void only_keys(const nlohmann::json& object, std::initializer_list<const char*> keys,
               const std::string& where) {
  if (!object.is_object()) refuse(where.empty() ? "scenario" : where, "wants an object");
  for (const auto& [key, value] : object.items()) {
    if (std::find_if(keys.begin(), keys.end(), [&](const char* k) { return key == k; }) ==
        keys.end()) {
      refuse(field_name(where, key), "unknown field");
    }
  }
}

std::string text_of(const nlohmann::json& j, const char* key, const char* fallback,
                    const std::string& field) {
  // The fallback is for an absent key; a key that is there with null or a number is refused.
  if (!j.contains(key)) return fallback;
  if (!j[key].is_string()) refuse(field, "wants a string");
  return j[key].get<std::string>();
}

// Whole 16-bit words of hex, at most max_words of them.
Bytes words_field(const nlohmann::json& j, const char* key, const char* fallback,
                  const std::string& where, std::size_t max_words) {
  const std::string field = where + "." + key;
  Bytes bytes;
  // An even number of bytes makes whole words: "E2801105" is two words, while "E28011" ends inside
  // its second word and is refused.
  if (!tools::parse_hex(text_of(j, key, fallback, field), &bytes) || bytes.size() % 2 != 0) {
    refuse(field, "wants whole 16-bit words of hex");
  }
  if (bytes.size() / 2 > max_words) {
    refuse(field, "at most " + std::to_string(max_words) + " words");
  }
  return bytes;
}

// A number of digits hex digits, as an unsigned number.
std::uint32_t hex_number(const nlohmann::json& j, const char* key, const std::string& where,
                         std::size_t bytes_wanted) {
  const std::string field = where + "." + key;
  Bytes bytes;
  // The fallback has the full width, "00000000" for four bytes, so that a missing key passes the
  // size check below and gives 0.
  const std::string zeros(2 * bytes_wanted, '0');
  if (!tools::parse_hex(text_of(j, key, zeros.c_str(), field), &bytes) ||
      bytes.size() != bytes_wanted) {
    refuse(field, "wants " + std::to_string(2 * bytes_wanted) + " hex digits");
  }
  std::uint32_t value = 0;
  // High byte first: for 12 34 the value goes from 0x12 to 0x12 << 8 | 0x34 = 0x1234. Four bytes
  // are the most that the 32-bit result can hold.
  for (const std::uint8_t byte : bytes) value = value << 8 | byte;
  return value;
}

bool flag_of(const nlohmann::json& j, const char* key, const std::string& where) {
  if (!j.contains(key)) return false;
  if (!j[key].is_boolean()) refuse(where + "." + key, "wants true or false");
  return j[key].get<bool>();
}

int count_of(const nlohmann::json& j, const char* key, const std::string& where, int most) {
  if (!j.contains(key)) return 0;
  const nlohmann::json& n = j[key];
  // Compared as long long before the narrowing to int, so that a number too large for an int is
  // refused and not cut to one that seems in range.
  if (!n.is_number_integer() || n.get<long long>() < 0 || n.get<long long>() > most) {
    refuse(field_name(where, key), "wants a count from 0 to " + std::to_string(most));
  }
  return n.get<int>();
}

Lock lock_of(const nlohmann::json& value, const std::string& field) {
  // A value that is not a string becomes an empty text, which matches no name below and so ends in
  // the refusal that names the field.
  const std::string text = value.is_string() ? value.get<std::string>() : std::string();
  if (text == "unlocked" || text == "open") return Lock::kUnlocked;
  if (text == "permaunlocked" || text == "permaopen") return Lock::kPermaUnlocked;
  if (text == "locked" || text == "secured") return Lock::kLocked;
  if (text == "permalocked") return Lock::kPermalocked;
  refuse(field, "wants unlocked, permaunlocked, locked or permalocked");
}

ChipKind kind_of(const nlohmann::json& j, const std::string& where) {
  const std::string text = text_of(j, "kind", "plain", where + ".kind");
  if (text == "plain") return ChipKind::kPlain;
  if (text == "monza4qt") return ChipKind::kMonza4Qt;
  refuse(where + ".kind", "wants plain or monza4qt");
}

// "locks": {"reserved" (both passwords), "kill", "access", "epc", "tid", "user"}.
void load_locks(const nlohmann::json& locks, const std::string& where, Tag* tag) {
  // A name's index here is also its index into tag->locks in the loop below, so the order must
  // follow the numbers of the lock areas.
  static const char* const kAreaKeys[kLockAreaCount] = {"kill", "access", "epc", "tid", "user"};
  only_keys(locks, {"reserved", "kill", "access", "epc", "tid", "user"}, where);
  // Applied first, so that a single password's own key overrides it: "reserved": "locked" with
  // "access": "unlocked" leaves the kill password locked and the access password unlocked.
  if (locks.contains("reserved")) {
    const Lock reserved = lock_of(locks["reserved"], where + ".reserved");
    tag->locks[kKillPasswordArea] = reserved;
    tag->locks[kAccessPasswordArea] = reserved;
  }
  for (std::size_t area = 0; area < kLockAreaCount; ++area) {
    if (locks.contains(kAreaKeys[area])) {
      tag->locks[area] = lock_of(locks[kAreaKeys[area]], where + "." + kAreaKeys[area]);
    }
  }
}

void load_locked_blocks(const nlohmann::json& blocks, const std::string& where, Tag* tag) {
  if (!blocks.is_array()) refuse(where, "wants a list of block numbers");
  for (const nlohmann::json& block : blocks) {
    // The range is checked ahead of the cast to a byte, which would turn block 256 into block 0.
    if (!block.is_number_integer() || block.get<long long>() < 0 || block.get<long long>() > 255) {
      refuse(where, "wants block numbers from 0 to 255");
    }
    tag->locked_blocks.insert(static_cast<std::uint8_t>(block.get<int>()));
  }
}

Tag tag_of(const nlohmann::json& t, const std::string& where) {
  only_keys(t,
            {"epc", "tid", "user", "kill_password", "access_password", "locks", "locked_blocks",
             "privacy", "eas", "kind", "work_word"},
            where);
  // For TID and user memory, a limit of 65535 words; the EPC is held to gen2::kMaxEpcWords.
  constexpr std::size_t kAnyLength = 0xFFFF;
  // Each field has a default, so {} is a valid tag: two words of TID, two zero words of user
  // memory and both passwords 0. C++ leaves the order of these arguments open, so when several of
  // them are bad, which one the refusal names can depend on the compiler.
  Tag tag = Tag::make(words_field(t, "epc", "", where, gen2::kMaxEpcWords),
                      words_field(t, "tid", "E2801105", where, kAnyLength),
                      words_field(t, "user", "00000000", where, kAnyLength),
                      hex_number(t, "kill_password", where, kPasswordBytes),
                      hex_number(t, "access_password", where, kPasswordBytes));
  if (t.contains("locks")) load_locks(t["locks"], where + ".locks", &tag);
  if (t.contains("locked_blocks")) {
    load_locked_blocks(t["locked_blocks"], where + ".locked_blocks", &tag);
  }
  tag.in_privacy = flag_of(t, "privacy", where);
  tag.eas_armed = flag_of(t, "eas", where);
  tag.kind = kind_of(t, where);
  // hex_number has already held the value to two bytes, so the cast loses nothing.
  tag.work_word = static_cast<std::uint16_t>(hex_number(t, "work_word", where, kWorkWordBytes));
  return tag;
}

// "buffer": {"generate": N, "records": ["hex", ...], "save_length": n}.
void load_buffer(const nlohmann::json& b, ReaderBuffer* buffer) {
  only_keys(b, {"generate", "records", "save_length"}, "buffer");
  const int generate = count_of(b, "generate", "buffer", kMaxGenerated);
  // Numbered from 1: "generate": 3 adds the records for EPCs 1, 2 and 3, ahead of those listed
  // under "records".
  for (int i = 1; i <= generate; ++i) buffer->records.push_back(inventory_record(generated_epc(i)));
  if (b.contains("records")) {
    if (!b["records"].is_array()) refuse("buffer.records", "wants a list");
    for (std::size_t i = 0; i < b["records"].size(); ++i) {
      const std::string field = "buffer.records[" + std::to_string(i) + "]";
      const nlohmann::json& text = b["records"][i];
      Bytes record;
      // is_string is tested first, because get would throw the library's own exception on another
      // type, and that message would not name the field.
      if (!text.is_string() || !tools::parse_hex(text.get<std::string>(), &record) ||
          record.empty() || record.size() > kMaxBufferRecordSize) {
        refuse(field, "wants 1 to " + std::to_string(kMaxBufferRecordSize) + " bytes of hex");
      }
      buffer->records.push_back(record);
    }
  }
  // The limit of 255 keeps the count within the byte it is cast to; a missing key gives 0.
  buffer->save_length = static_cast<std::uint8_t>(count_of(b, "save_length", "buffer", 255));
}
}  // namespace

// Builds everything in a local TagField and moves it into *field as the last step, so a refused
// file leaves the caller's field untouched. Refusals and the library's exceptions both end here as
// a false with the path in the message.
bool TagField::load(const std::string& path, TagField* field, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    *error = "cannot read " + path;
    return false;
  }
  try {
    // Broken JSON throws here and is reported with the parser's own text, since there is no field
    // to name yet.
    const nlohmann::json scenario = nlohmann::json::parse(in);
    only_keys(scenario, {"generate", "tags", "tags_6b", "buffer"}, "");
    // The tags listed in the file are appended behind the generated ones, so both can be used in
    // one scenario.
    TagField loaded = generated(count_of(scenario, "generate", "", kMaxGenerated));
    if (scenario.contains("tags")) {
      if (!scenario["tags"].is_array()) refuse("tags", "wants a list");
      for (std::size_t i = 0; i < scenario["tags"].size(); ++i) {
        loaded.tags.push_back(tag_of(scenario["tags"][i], "tags[" + std::to_string(i) + "]"));
      }
    }
    // A missing key is passed on as an empty list.
    loaded.tags_6b = parse_6b_tags(scenario.value("tags_6b", nlohmann::json::array()));
    if (scenario.contains("buffer")) load_buffer(scenario["buffer"], &loaded.buffer);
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

/*
 * Checks path parts, query parameters and JSON bodies and turns them into typed requests, or
 * returns nothing with *bad naming the field at fault. Body parsers first pass through one check
 * for a JSON object with known keys, then through shared field helpers that leave a default in
 * place when a key is absent. A parser that requires a field must therefore test for it itself.
 * Query parsers refuse unknown names first, then read each parameter as a single value. The
 * functions share no changing state, so calls are independent of each other.
 */
#include "tools/gateway/http_request.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <set>

#include "tools/common/reader_information.h"
#include "tools/gateway/config_parse.h"

namespace quorlin::gateway {
namespace {

using nlohmann::json;

constexpr std::size_t kHexPerWord = 4;
constexpr std::size_t kMaxEpcWords = 31;
constexpr int kMinScanTimeMs = 300;
// The scan time travels as one byte of 100-ms units, so the longest is 255 units, or 25500 ms.
constexpr int kMaxScanTimeMs = 255 * kScanTimeUnitMs;
constexpr int kMaxNewAddress = 254;  // 0xFF is the broadcast address
constexpr int kMaxByte = 255;
// A reply carries at most 250 data bytes; writes as many words as one frame holds.
constexpr int kMaxReadWords = 120;
constexpr std::size_t kMaxWriteWords = 32;
constexpr std::size_t kPasswordHex = 8;
constexpr std::size_t kMaxPage = 1000;

bool hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
char upper(char c) {
  return c >= 'a' && c <= 'f' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Empty text gives an empty string, not a refusal, so callers that need digits must check the
// length themselves. One character that is not a hex digit refuses the whole text.
std::optional<std::string> upper_hex(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (!hex_digit(c)) return std::nullopt;
    out.push_back(upper(c));
  }
  return out;
}

// Expects text that upper_hex has passed, since std::stoi throws when it finds no digit. "1A2B"
// gives 0x1A and 0x2B; an odd last digit would be dropped, so callers check the length first.
std::vector<std::uint8_t> bytes_of(const std::string& hex) {
  std::vector<std::uint8_t> bytes;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return bytes;
}

std::optional<std::int64_t> decimal(std::string_view text) {
  std::int64_t value = 0;
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole text: "12x", " 12" and "+12" are refused, as is a value too
  // large for 64 bits. "-5" does pass, so callers test the sign.
  if (failure != std::errc() || end != text.data() + text.size() || text.empty()) return {};
  return value;
}

// A JSON object body, every key in `known`; nothing with *bad set.
std::optional<json> object_body(std::string_view body, const std::set<std::string>& known,
                                BadField* bad) {
  // The last argument turns exceptions off: broken JSON comes back as a discarded value, which the
  // next test catches together with arrays and bare numbers.
  json parsed = json::parse(body.begin(), body.end(), nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    *bad = {"body", "a JSON object"};
    return std::nullopt;
  }
  for (const auto& [key, value] : parsed.items()) {
    if (known.count(key) == 0) {
      // A key with no name is still named: the answer always has a field.
      *bad = {key.empty() ? "body" : key, "no such field"};
      return std::nullopt;
    }
  }
  return parsed;
}

// An integer field from low to high; absent leaves *out as it was.
bool integer(const json& body, const char* key, int low, int high, std::optional<int>* out,
             BadField* bad) {
  const auto found = body.find(key);
  if (found == body.end()) return true;
  // A number such as 2.0 is not an integer here and is refused, and so is null. An unsigned value
  // beyond the signed 64-bit range turns negative in get and falls below low, which holds because
  // callers pass a low of 0 or more. Only after this test does the value surely fit an int.
  if (!found->is_number_integer() || found->get<std::int64_t>() < low ||
      found->get<std::int64_t>() > high) {
    *bad = {key, "an integer from " + std::to_string(low) + " to " + std::to_string(high)};
    return false;
  }
  *out = static_cast<int>(found->get<std::int64_t>());
  return true;
}

// Goes through an optional so that an absent key keeps the default already in *out, such as a q of
// 4.
bool integer(const json& body, const char* key, int low, int high, int* out, BadField* bad) {
  std::optional<int> value;
  if (!integer(body, key, low, high, &value, bad)) return false;
  if (value) *out = *value;
  return true;
}

// A password of 8 hex digits under key; absent leaves *out as it was.
bool password_field(const json& body, const char* key, std::array<std::uint8_t, 4>* out,
                    BadField* bad) {
  const auto password = body.find(key);
  if (password == body.end()) return true;
  const std::optional<std::string> hex =
      password->is_string() ? upper_hex(password->get<std::string>()) : std::nullopt;
  // Exactly 8 digits make exactly 4 bytes, which is what keeps the copy below inside the array:
  // "0000BEEF" becomes 00 00 BE EF.
  if (!hex || hex->size() != kPasswordHex) {
    *bad = {key, "8 hex digits"};
    return false;
  }
  const std::vector<std::uint8_t> bytes = bytes_of(*hex);
  std::copy(bytes.begin(), bytes.end(), out->begin());
  return true;
}

// Reads the fields that a tag read and a tag write share. Absent ones keep the defaults of
// TagAccess: bank 3, word 0 and a password of zeros. The first bad field ends the checks, so *bad
// names that one.
bool access_common(const json& body, TagAccess* access, BadField* bad) {
  if (!integer(body, "bank", 0, kMaxBank, &access->bank, bad)) return false;
  if (!integer(body, "word_address", 0, kMaxByte, &access->word_address, bad)) return false;
  return password_field(body, "password", &access->password, bad);
}

// The index of text in names, or nothing.
template <std::size_t N>
std::optional<std::uint8_t> index_of(const json& value, const std::array<const char*, N>& names) {
  if (!value.is_string()) return std::nullopt;
  for (std::size_t i = 0; i < N; ++i) {
    if (value.get<std::string>() == names[i]) return static_cast<std::uint8_t>(i);
  }
  return std::nullopt;
}

// Builds the text for a refusal from the same table that index_of searches, so the two cannot
// drift apart: "one of unlock, permaunlock, lock, permalock".
template <std::size_t N>
std::string one_of(const std::array<const char*, N>& names) {
  std::string out = "one of";
  for (std::size_t i = 0; i < N; ++i) out += std::string(i == 0 ? " " : ", ") + names[i];
  return out;
}

// A null return has two meanings: the key is absent, or it came more than once, in which case
// *repeated is set. The flag is never cleared here, so a caller may read several keys and test it
// once at the end. The pointer leads into query and is good only while query lives.
const std::string* single(const QueryParams& query, const std::string& key, BadField* bad,
                          bool* repeated) {
  const auto range = query.equal_range(key);
  if (range.first == range.second) return nullptr;
  if (std::next(range.first) != range.second) {
    *bad = {key, "one value"};
    *repeated = true;
    return nullptr;
  }
  return &range.first->second;
}

}  // namespace

std::optional<std::string> parse_epc(std::string_view text) {
  // Lengths are checked before any digit is read. Four digits make a word, so "E2001234" is two
  // words, "E20" is refused, and 124 digits is the longest that passes.
  if (text.empty() || text.size() % kHexPerWord != 0 || text.size() / kHexPerWord > kMaxEpcWords)
    return std::nullopt;
  return upper_hex(text);
}

std::optional<std::uint64_t> parse_event_id(std::string_view text) {
  std::uint64_t value = 0;
  // The unsigned type makes from_chars refuse a minus sign, so "-1" cannot turn into a huge id.
  // Trailing characters and overflow are refused too.
  const auto [end, failure] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || failure != std::errc() || end != text.data() + text.size()) return {};
  return value;
}

// An empty field matches every tag. The prefix is compared as upper-case text, so it may stop
// inside a byte, as "E20" does; a prefix longer than the EPC does not match.
bool TagFilter::matches(const PresentTag& tag) const {
  return (reader.empty() || tag.reader == reader) && (zone.empty() || tag.zone == zone) &&
         tag.epc.compare(0, epc_prefix.size(), epc_prefix) == 0;
}

std::optional<TagFilter> parse_tag_filter(const QueryParams& query, BadField* bad) {
  TagFilter filter;
  // Unknown names are refused before any value is read, so a mistyped filter gives an error and
  // not a list of every tag.
  for (const auto& [key, value] : query) {
    if (key != "reader" && key != "zone" && key != "epc_prefix") {
      *bad = {key.empty() ? "query" : key, "no such filter (reader, zone, epc_prefix)"};
      return std::nullopt;
    }
  }
  bool repeated = false;
  if (const std::string* v = single(query, "reader", bad, &repeated)) filter.reader = *v;
  if (const std::string* v = single(query, "zone", bad, &repeated)) filter.zone = *v;
  if (const std::string* v = single(query, "epc_prefix", bad, &repeated)) {
    const std::optional<std::string> hex = upper_hex(*v);
    if (!hex) {
      *bad = {"epc_prefix", "hex digits"};
      return std::nullopt;
    }
    filter.epc_prefix = *hex;
  }
  // A repeated key left its field empty, which would match everything, so the whole filter is
  // refused here.
  if (repeated) return std::nullopt;
  return filter;
}

std::optional<HistoryQuery> parse_history_query(const QueryParams& query, BadField* bad) {
  HistoryQuery out;
  static const std::set<std::string> known{"epc",   "reader", "zone", "since",
                                           "until", "offset", "limit"};
  for (const auto& [key, value] : query) {
    if (known.count(key) == 0) {
      *bad = {key.empty() ? "query" : key, "no such parameter"};
      return std::nullopt;
    }
  }
  bool repeated = false;
  // An absent epc leaves out.epc empty and so asks for every tag, but "epc=" with no value is
  // refused, because parse_epc takes no empty text.
  const std::string* epc = single(query, "epc", bad, &repeated);
  if (repeated) return std::nullopt;
  if (epc) {
    const std::optional<std::string> parsed_epc = parse_epc(*epc);
    if (!parsed_epc) {
      *bad = {"epc", "the tag's EPC, hex of whole words"};
      return std::nullopt;
    }
    out.epc = *parsed_epc;
  }
  if (const std::string* v = single(query, "reader", bad, &repeated)) out.reader = *v;
  if (const std::string* v = single(query, "zone", bad, &repeated)) out.zone = *v;
  for (const char* key : {"since", "until"}) {
    if (const std::string* v = single(query, key, bad, &repeated)) {
      const std::optional<std::int64_t> ms = decimal(*v);
      // decimal accepts negative numbers, so the sign is tested here; 0 is a valid time. An absent
      // key leaves its bound unset.
      if (!ms || *ms < 0) {
        *bad = {key, "Unix time in milliseconds"};
        return std::nullopt;
      }
      (std::string(key) == "since" ? out.since_ms : out.until_ms) = ms;
    }
  }
  for (const char* key : {"offset", "limit"}) {
    if (const std::string* v = single(query, key, bad, &repeated)) {
      const std::optional<std::int64_t> n = decimal(*v);
      const bool is_limit = std::string(key) == "limit";
      // An offset may be 0, while a limit runs from 1 to 1000. The bounds are applied to the
      // 64-bit value, before the cast to an unsigned size, where a negative number would become
      // huge.
      const std::int64_t high = is_limit ? static_cast<std::int64_t>(kMaxPage) : INT32_MAX;
      if (!n || *n < (is_limit ? 1 : 0) || *n > high) {
        *bad = {key, "an integer from " + std::string(is_limit ? "1" : "0") + " to " +
                         std::to_string(high)};
        return std::nullopt;
      }
      (is_limit ? out.limit : out.offset) = static_cast<std::size_t>(*n);
    }
  }
  if (repeated) return std::nullopt;
  return out;
}

std::optional<SettingsChange> parse_settings(std::string_view body, BadField* bad) {
  const std::optional<json> parsed =
      object_body(body, {"power", "scan_time_ms", "address", "baud", "work_mode", "region"}, bad);
  if (!parsed) return std::nullopt;
  SettingsChange change;
  // The checks run in this order and stop at the first failure, so a body with several bad fields
  // is answered with one of them.
  if (!integer(*parsed, "power", 0, tools::kMaxPowerDbm, &change.power, bad) ||
      !integer(*parsed, "scan_time_ms", kMinScanTimeMs, kMaxScanTimeMs, &change.scan_time_ms,
               bad) ||
      !integer(*parsed, "address", 0, kMaxNewAddress, &change.address, bad) ||
      !integer(*parsed, "work_mode", 0, kMaxByte, &change.work_mode, bad)) {
    return std::nullopt;
  }
  // A value in range can still fall between two units: 1550 ms is refused here and not rounded,
  // which keeps the later division by 100 exact.
  if (change.scan_time_ms && *change.scan_time_ms % kScanTimeUnitMs != 0) {
    *bad = {"scan_time_ms", "a multiple of 100"};
    return std::nullopt;
  }
  std::optional<int> baud;
  // The wide range only makes sure that the number fits an int; baud_code then decides which rates
  // exist. The change keeps the code, not the rate.
  if (!integer(*parsed, "baud", 0, INT32_MAX, &baud, bad)) return std::nullopt;
  if (baud) {
    change.baud_code = baud_code(*baud);
    if (!change.baud_code) {
      *bad = {"baud", "9600, 19200, 38400, 57600 or 115200"};
      return std::nullopt;
    }
  }
  const auto region = parsed->find("region");
  if (region != parsed->end()) {
    // The order matters: the type and the size are tested before either element is read. Unsigned
    // numbers rule out negatives, and the limit of 255 makes the casts to a byte exact.
    const bool good = region->is_array() && region->size() == 2 &&
                      (*region)[0].is_number_unsigned() && (*region)[1].is_number_unsigned() &&
                      (*region)[0].get<std::uint64_t>() <= kMaxByte &&
                      (*region)[1].get<std::uint64_t>() <= kMaxByte;
    if (!good) {
      *bad = {"region", "the reader's two region bytes, [0-255, 0-255]"};
      return std::nullopt;
    }
    change.region = {static_cast<std::uint8_t>((*region)[0].get<int>()),
                     static_cast<std::uint8_t>((*region)[1].get<int>())};
  }
  // Only {} gets this far without a setting, since unknown keys, nulls and bad values were refused
  // above.
  if (parsed->empty()) {
    *bad = {"body", "at least one of power, scan_time_ms, address, baud, work_mode, region"};
    return std::nullopt;
  }
  return change;
}

std::optional<InventoryRequest> parse_inventory(std::string_view body, BadField* bad) {
  InventoryRequest request;
  // No body at all means the same as {}: q 4 and session 0. A body that gives just one of the two
  // keeps the other's default.
  if (body.empty()) return request;
  const std::optional<json> parsed = object_body(body, {"q", "session"}, bad);
  if (!parsed || !integer(*parsed, "q", 0, kMaxQ, &request.q, bad) ||
      !integer(*parsed, "session", 0, kMaxSession, &request.session, bad)) {
    return std::nullopt;
  }
  return request;
}

std::optional<TagAccess> parse_tag_read(std::string_view body, BadField* bad) {
  const std::optional<json> parsed =
      object_body(body, {"bank", "word_address", "word_count", "password"}, bad);
  TagAccess access;
  // object_body is tested first, so *parsed is read only when it holds a value.
  if (!parsed || !access_common(*parsed, &access, bad)) return std::nullopt;
  std::optional<int> count;
  if (!integer(*parsed, "word_count", 1, kMaxReadWords, &count, bad)) return std::nullopt;
  // integer accepts an absent key, so the missing count is caught here; otherwise the read would
  // go on with 0 words.
  if (!count) {
    *bad = {"word_count", "an integer from 1 to " + std::to_string(kMaxReadWords)};
    return std::nullopt;
  }
  access.word_count = *count;
  return access;
}

std::optional<TagAccess> parse_tag_write(std::string_view body, BadField* bad) {
  const std::optional<json> parsed =
      object_body(body, {"bank", "word_address", "data", "password"}, bad);
  TagAccess access;
  if (!parsed || !access_common(*parsed, &access, bad)) return std::nullopt;
  const auto data = parsed->find("data");
  // Absent data, data that is not a string and text that is not hex all become nothing here and
  // share the one refusal below.
  const std::optional<std::string> hex = data != parsed->end() && data->is_string()
                                             ? upper_hex(data->get<std::string>())
                                             : std::nullopt;
  if (!hex || hex->empty() || hex->size() % kHexPerWord != 0 ||
      hex->size() / kHexPerWord > kMaxWriteWords) {
    *bad = {"data", "hex of 1 to " + std::to_string(kMaxWriteWords) + " whole words"};
    return std::nullopt;
  }
  access.words = bytes_of(*hex);
  // The count follows from the data: "12345678" is 4 bytes and so 2 words. A word_count sent in
  // the body is refused as an unknown key, so the two cannot disagree.
  access.word_count = static_cast<int>(access.words.size() / 2);
  return access;
}

std::optional<TagLock> parse_tag_lock(std::string_view body, BadField* bad) {
  const std::optional<json> parsed = object_body(body, {"area", "action", "password"}, bad);
  if (!parsed) return std::nullopt;
  TagLock lock;
  // Area and action are both required, unlike the password, which stays at zeros when absent. The
  // names "epc" and "lock" give the bytes 2 and 2.
  const auto area = parsed->find("area");
  const std::optional<std::uint8_t> area_byte =
      area == parsed->end() ? std::nullopt : index_of(*area, kLockAreas);
  if (!area_byte) {
    *bad = {"area", one_of(kLockAreas)};
    return std::nullopt;
  }
  const auto action = parsed->find("action");
  const std::optional<std::uint8_t> action_byte =
      action == parsed->end() ? std::nullopt : index_of(*action, kLockActions);
  if (!action_byte) {
    *bad = {"action", one_of(kLockActions)};
    return std::nullopt;
  }
  lock.area = *area_byte;
  lock.action = *action_byte;
  if (!password_field(*parsed, "password", &lock.password, bad)) return std::nullopt;
  return lock;
}

std::optional<std::array<std::uint8_t, 4>> parse_tag_kill(std::string_view body, BadField* bad) {
  const std::optional<json> parsed = object_body(body, {"kill_password"}, bad);
  if (!parsed) return std::nullopt;
  // The zeros stay if kill_password is absent, since password_field accepts that, so the test for
  // zero below also catches a missing password.
  std::array<std::uint8_t, 4> password{};
  if (!password_field(*parsed, "kill_password", &password, bad)) return std::nullopt;
  // A tag whose kill password is zero cannot be killed: refused before any try.
  if (password == std::array<std::uint8_t, 4>{}) {
    *bad = {"kill_password", "the tag's kill password, 8 hex digits, not zero"};
    return std::nullopt;
  }
  return password;
}

}  // namespace quorlin::gateway

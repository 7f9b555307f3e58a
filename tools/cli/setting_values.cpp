/*
 * Translates the words typed for a setting into the bytes sent to the reader, and some bytes back
 * into text. setting_bytes looks the key up in the table from forms(), which pairs a parser with
 * its help text, and runs that parser; a key without an entry takes plain byte values. The parsers
 * share one contract: append to a list that starts empty, or return false with a message that
 * names what is accepted.
 */
#include "tools/cli/setting_values.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>

#include "frame/reader_information.h"
#include "tools/common/reader_information.h"

namespace quorlin::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The reader's clock counts years from this one, in a byte.
constexpr int kClockEpochYear = 2000;
constexpr int kClockLastYear = kClockEpochYear + 255;
// The simulator's work modes, as the reader numbers them.
const std::map<std::string, std::uint8_t> kWorkModes = {
    {"answer", 0}, {"active", 1}, {"trigger", 2}};
// The host baud rates and their codes.
const std::map<long, std::uint8_t> kBaudRates = {
    {9600, 0}, {19200, 1}, {38400, 2}, {57600, 5}, {115200, 6}};

// A whole number in decimal or 0x hex, or false.
bool number(const std::string& word, long* value) {
  if (word.empty()) return false;
  char* end = nullptr;
  // The base is chosen here and not left to strtol, whose automatic mode reads a leading zero as
  // octal: "010" is 10. A bare "0x" is too short to count as hex and then fails in decimal at the
  // x.
  const bool hex = word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X');
  *value = std::strtol(word.c_str() + (hex ? 2 : 0), &end, hex ? 16 : 10);
  // The whole word must be used up, and at least one digit read: "12a" stops at the a and is
  // refused.
  return *end == '\0' && end != word.c_str() + (hex ? 2 : 0);
}

bool byte_of(const std::string& word, std::uint8_t* out) {
  long value = 0;
  if (!number(word, &value) || value < 0 || value > 255) return false;
  *out = static_cast<std::uint8_t>(value);
  return true;
}

// Stops at the first bad word, with the earlier ones already appended, so the bytes mean something
// only on true.
bool all_bytes(const std::vector<std::string>& words, Bytes* bytes, std::string* error) {
  for (const std::string& word : words) {
    std::uint8_t b = 0;
    if (!byte_of(word, &b)) {
      *error = "'" + word + "' is not a byte: give 0 to 255 or 0x00 to 0xFF";
      return false;
    }
    bytes->push_back(b);
  }
  return true;
}

// "region NAME [FIRST LAST]": the band by name, all its channels unless
// given; or the two bytes.
bool region(const std::vector<std::string>& words, Bytes* bytes, std::string* error) {
  for (const tools::FrequencyBand& band : tools::frequency_bands()) {
    // A first word that is no band name matches nothing here and falls through to the two-byte
    // form below the loop.
    if (words.empty() || words[0] != band.name) continue;
    long first = 0;
    long last = band.last_channel;
    if (words.size() == 3 && (!number(words[1], &first) || !number(words[2], &last))) {
      *error = "give the band's first and last channel as numbers";
      return false;
    }
    if (words.size() != 1 && words.size() != 3) {
      *error = "give a band name, or a band name and its first and last channel";
      return false;
    }
    // Also covers the band name alone, where first is 0 and last the band's highest channel.
    if (first < 0 || last > band.last_channel || first > last) {
      *error = std::string("channels of ") + band.name + " are 0 to " +
               std::to_string(band.last_channel) + ", first not above last";
      return false;
    }
    const auto two = tools::region_bytes(band, static_cast<int>(first), static_cast<int>(last));
    bytes->assign(two.begin(), two.end());
    return true;
  }
  if (words.size() != 2) {
    std::string names;
    // Each name gets ", " in front, and substr(2) below cuts off the first one.
    for (const auto& band : tools::frequency_bands()) names += std::string(", ") + band.name;
    *error = "give a band (" + names.substr(2) + ") or the two region bytes";
    return false;
  }
  return all_bytes(words, bytes, error);
}

bool power(const std::vector<std::string>& words, Bytes* bytes, std::string* error) {
  // Any other number of words becomes an empty word, which number refuses, so all mistakes end in
  // the one message below.
  std::string word = words.size() == 1 ? words[0] : "";
  // "26dBm" loses its last three characters and leaves "26"; the unit may be left out.
  if (word.size() > 3 && word.compare(word.size() - 3, 3, "dBm") == 0) word.resize(word.size() - 3);
  long dbm = -1;
  if (!number(word, &dbm) || dbm < 0 || dbm > tools::kMaxPowerDbm) {
    *error = "RF power is 0 to " + std::to_string(tools::kMaxPowerDbm) + " dBm";
    return false;
  }
  bytes->push_back(static_cast<std::uint8_t>(dbm));
  return true;
}

// "scan-time 1500ms" or "2s", or the reader's 100-ms units.
bool scan_time(const std::vector<std::string>& words, Bytes* bytes, std::string* error) {
  const std::string word = words.size() == 1 ? words[0] : "";
  long value = -1;
  long ms = -1;
  // All three forms end up in ms, so one check serves them all: "1500ms" gives 1500 and 15 units,
  // "2s" gives 2000 and 20 units, and a bare "15" gives 1500 again.
  if (word.size() > 2 && word.compare(word.size() - 2, 2, "ms") == 0 &&
      number(word.substr(0, word.size() - 2), &value)) {
    ms = value;
  } else if (word.size() > 1 && word.back() == 's' &&
             number(word.substr(0, word.size() - 1), &value)) {
    ms = value * 1000;
  } else if (number(word, &value)) {
    ms = value * frame::kScanTimeUnitMs;
  }
  // An ms still at -1 means no form matched. A time between two steps, such as 1550 ms, is refused
  // and not rounded.
  if (ms < 0 || ms % frame::kScanTimeUnitMs != 0 || ms / frame::kScanTimeUnitMs > 255) {
    *error =
        "scan time is 0 to 25500 ms in steps of 100 ms (\"1500ms\", \"2s\", or units of 100 ms)";
    return false;
  }
  bytes->push_back(static_cast<std::uint8_t>(ms / frame::kScanTimeUnitMs));
  return true;
}

bool work_mode(const std::vector<std::string>& words, Bytes* bytes, std::string* error) {
  if (words.size() == 1) {
    if (const auto found = kWorkModes.find(words[0]); found != kWorkModes.end()) {
      bytes->push_back(found->second);
      return true;
    }
  }
  // all_bytes writes a message of its own on failure, which the line below replaces with one that
  // also lists the names.
  if (words.size() == 1 && all_bytes(words, bytes, error)) return true;
  *error = "work mode is answer, active, trigger or a mode byte";
  return false;
}

bool baud(const std::vector<std::string>& words, Bytes* bytes, std::string* error) {
  long value = -1;
  if (words.size() == 1 && number(words[0], &value)) {
    // Rates are looked up before codes. The two cannot be confused, as the lowest rate, 9600, is
    // far above the highest code, 255: "57600" and "5" both give 5.
    if (const auto found = kBaudRates.find(value); found != kBaudRates.end()) {
      bytes->push_back(found->second);
      return true;
    }
    if (value >= 0 && value <= 255) {
      bytes->push_back(static_cast<std::uint8_t>(value));
      return true;
    }
  }
  *error = "baud is 9600, 19200, 38400, 57600 or 115200, or a code 0 to 255";
  return false;
}

// "clock now" (the host's UTC), or year month day hour minute second, the
// year whole (2000 to 2255) or as the reader counts it (0 to 255).
bool clock(const std::vector<std::string>& words, Bytes* bytes, std::string* error) {
  if (words.size() == 1 && words[0] == "now") {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    // UTC and not local time, to agree with the Z that clock_text prints. tm_year counts from 1900
    // and tm_mon from 0, so for December 2026 the first two bytes are 126 + 1900 - 2000 = 26 and
    // 11 + 1 = 12.
    gmtime_r(&now, &utc);
    *bytes = {static_cast<std::uint8_t>(utc.tm_year + 1900 - kClockEpochYear),
              static_cast<std::uint8_t>(utc.tm_mon + 1),
              static_cast<std::uint8_t>(utc.tm_mday),
              static_cast<std::uint8_t>(utc.tm_hour),
              static_cast<std::uint8_t>(utc.tm_min),
              static_cast<std::uint8_t>(utc.tm_sec)};
    return true;
  }
  if (words.size() != 6) {
    *error = "give \"now\" or year month day hour minute second";
    return false;
  }
  long year = -1;
  // Refuses 256 to 1999, which are neither a count nor a year the clock can hold. 2026 and 26 both
  // become 26.
  if (!number(words[0], &year) || year < 0 || (year > 255 && year < kClockEpochYear) ||
      year > kClockLastYear) {
    *error = "years count from 2000: give the year 2000 to 2255, or 0 to 255 years after 2000";
    return false;
  }
  bytes->push_back(
      static_cast<std::uint8_t>(year >= kClockEpochYear ? year - kClockEpochYear : year));
  // The three arrays run in the order of the words after the year, hence words[i + 1] in the loop.
  // Month and day start at 1, the times at 0.
  const long lows[] = {1, 1, 0, 0, 0};
  const long highs[] = {12, 31, 23, 59, 59};
  const char* names[] = {"month", "day", "hour", "minute", "second"};
  for (std::size_t i = 0; i < 5; ++i) {
    long value = -1;
    if (!number(words[i + 1], &value) || value < lows[i] || value > highs[i]) {
      *error = std::string(names[i]) + " is " + std::to_string(lows[i]) + " to " +
               std::to_string(highs[i]);
      return false;
    }
    bytes->push_back(static_cast<std::uint8_t>(value));
  }
  return true;
}

using Parser = bool (*)(const std::vector<std::string>&, Bytes*, std::string*);
struct Form {
  Parser parse;
  const char* help;
};

// Built on the first call and kept for the rest of the program, so the reference stays valid. A
// new key with its own notation needs only a parser and an entry here.
const std::map<std::string, Form>& forms() {
  static const std::map<std::string, Form> all = {
      {"region", {region, "a band name (user, cn, us, kr, eu) [FIRST LAST channel], or two bytes"}},
      {"power", {power, "0 to 30 dBm"}},
      {"scan-time", {scan_time, "1500ms, 2s, or units of 100 ms (0 to 255)"}},
      {"work-mode", {work_mode, "answer, active or trigger, or a mode byte"}},
      {"baud", {baud, "9600, 19200, 38400, 57600, 115200, or a code"}},
      {"clock", {clock, "now, or YEAR (2000 to 2255) MONTH DAY HOUR MINUTE SECOND"}},
  };
  return all;
}

}  // namespace

bool setting_bytes(const std::string& key, const std::vector<std::string>& words, Bytes* bytes,
                   std::string* error) {
  // The parsers append, so bytes left from an earlier call would otherwise end up in front. After
  // a failure the list may hold a part of the value.
  bytes->clear();
  if (const auto found = forms().find(key); found != forms().end()) {
    return found->second.parse(words, bytes, error);
  }
  return all_bytes(words, bytes, error);
}

std::string work_mode_name(std::uint8_t mode) {
  for (const auto& [name, value] : kWorkModes) {
    if (value == mode) return name;
  }
  return "mode " + std::to_string(mode);
}

// Reads six bytes from clock, which must point to at least that many. The bytes are not checked,
// but even 255 in each gives 25 characters, which fits the buffer.
std::string clock_text(const std::uint8_t* clock) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02u:%02u:%02uZ", kClockEpochYear + clock[0],
                clock[1], clock[2], clock[3], clock[4], clock[5]);
  return text;
}

std::string setting_forms(const std::string& key) {
  const auto found = forms().find(key);
  return found == forms().end() ? std::string() : found->second.help;
}

}  // namespace quorlin::cli

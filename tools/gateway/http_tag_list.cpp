#include "tools/gateway/http_tag_list.h"

#include <chrono>
#include <cstdio>

#include "tools/gateway/event_json.h"

namespace quorlin::gateway {
namespace {

// What a tag's entry takes besides its strings, rounded up.
constexpr std::size_t kEntryBytes = 160;

// A JSON string: quotes, backslashes and control characters escaped; other
// bytes as they are (the strings are the configuration's, already UTF-8,
// and hex).
void append_string(std::string& out, const std::string& text) {
  out.push_back('"');
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
      out += escaped;
    } else {
      out.push_back(c);
    }
  }
  out.push_back('"');
}

void append_string_or_null(std::string& out, const std::string& text) {
  if (text.empty()) {
    out += "null";
  } else {
    append_string(out, text);
  }
}

// rfc3339() with the seconds' part kept from the last call: a table's
// times are mostly within a few seconds of each other.
class Times {
 public:
  void append(std::string& out, TimePoint time) {
    const auto ms = std::chrono::floor<std::chrono::milliseconds>(time.time_since_epoch());
    const auto seconds = std::chrono::floor<std::chrono::seconds>(ms);
    if (seconds.count() != seconds_ || prefix_.empty()) {
      seconds_ = seconds.count();
      const std::string whole = rfc3339(TimePoint(seconds));
      prefix_ = whole.substr(0, whole.size() - 4);  // without ".000Z"
    }
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, "%03dZ", static_cast<int>((ms - seconds).count()));
    out.push_back('"');
    out += prefix_;
    out += fraction;
    out.push_back('"');
  }

 private:
  long long seconds_ = 0;
  std::string prefix_;
};

}  // namespace

std::string tag_list_json(const std::vector<PresentTag>& tags, const TagFilter& filter) {
  std::string list = "{\"tags\":[";
  std::size_t count = 0;
  std::size_t reserve = 32;
  for (const PresentTag& tag : tags)
    reserve += kEntryBytes + tag.reader.size() + tag.zone.size() + tag.epc.size() + tag.tid.size();
  list.reserve(reserve);
  Times times;
  for (const PresentTag& tag : tags) {
    if (!filter.matches(tag)) continue;
    list += count++ == 0 ? "{\"reader\":" : ",{\"reader\":";
    append_string(list, tag.reader);
    list += ",\"zone\":";
    append_string_or_null(list, tag.zone);
    list += ",\"epc\":";
    append_string(list, tag.epc);
    list += ",\"tid\":";
    append_string_or_null(list, tag.tid);
    list += ",\"antenna\":" + std::to_string(tag.antenna) + ",\"first_seen\":";
    times.append(list, tag.first_seen);
    list += ",\"last_seen\":";
    times.append(list, tag.last_seen);
    list += ",\"count\":" + std::to_string(tag.count) + "}";
  }
  list += "],\"count\":" + std::to_string(count) + "}";
  return list;
}

}  // namespace quorlin::gateway

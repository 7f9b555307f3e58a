// What the web face takes from a request by hand: path parts, query
// filters and JSON bodies. Every byte of a request is untrusted; a value
// that does not check out is refused with the field it came in, for the
// 400 answer. No I/O, so the fuzz target and the tables drive it directly.
#ifndef QUORLIN_TOOLS_GATEWAY_HTTP_REQUEST_H_
#define QUORLIN_TOOLS_GATEWAY_HTTP_REQUEST_H_

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/gateway/presence.h"

namespace quorlin::gateway {

using QueryParams = std::multimap<std::string, std::string>;

// Why a request was refused: the field, and what was expected.
struct BadField {
  std::string field;
  std::string expected;
};

// An EPC from a path or a query: hex of whole words (1 to 31), given in
// either case; upper case out.
std::optional<std::string> parse_epc(std::string_view text);
// A Last-Event-ID: a decimal event id.
std::optional<std::uint64_t> parse_event_id(std::string_view text);

struct TagFilter {
  std::string reader;
  std::string zone;
  std::string epc_prefix;  // upper-case hex
  bool matches(const PresentTag& tag) const;
};
std::optional<TagFilter> parse_tag_filter(const QueryParams& query, BadField* bad);

struct HistoryQuery {
  std::string epc;  // upper-case hex; empty: every tag
  std::string reader;
  std::string zone;
  std::optional<std::int64_t> since_ms;  // Unix milliseconds
  std::optional<std::int64_t> until_ms;
  std::size_t offset = 0;
  std::size_t limit = 100;
};
std::optional<HistoryQuery> parse_history_query(const QueryParams& query, BadField* bad);

// The reader counts its scan time in units of this many milliseconds.
inline constexpr int kScanTimeUnitMs = 100;

// PUT /readers/{name}/settings: each field optional, at least one given.
struct SettingsChange {
  std::optional<int> power;         // dBm
  std::optional<int> scan_time_ms;  // in the reader's 100-ms units
  std::optional<int> address;
  std::optional<int> baud_code;  // from "baud"
  std::optional<int> work_mode;
  std::optional<std::array<std::uint8_t, 2>> region;  // the two region bytes
};
std::optional<SettingsChange> parse_settings(std::string_view body, BadField* bad);

// POST /readers/{name}/inventory: the inventory's own Q and session.
struct InventoryRequest {
  int q = 4;
  int session = 0;
};
std::optional<InventoryRequest> parse_inventory(std::string_view body, BadField* bad);

// POST /readers/{name}/tags/{epc}/read and /write.
struct TagAccess {
  int bank = 3;  // user memory
  int word_address = 0;
  int word_count = 0;               // read
  std::vector<std::uint8_t> words;  // write: 2 bytes a word
  std::array<std::uint8_t, 4> password{};
};
std::optional<TagAccess> parse_tag_read(std::string_view body, BadField* bad);
std::optional<TagAccess> parse_tag_write(std::string_view body, BadField* bad);

// The reader's two lock bytes: the area, then what becomes of it, each the
// index of its name here.
inline constexpr std::array<const char*, 5> kLockAreas = {"kill_password", "access_password", "epc",
                                                          "tid", "user"};
inline constexpr std::array<const char*, 4> kLockActions = {"unlock", "permaunlock", "lock",
                                                            "permalock"};

// POST /readers/{name}/tags/{epc}/lock: area and action by name, and the
// tag's access password.
struct TagLock {
  std::uint8_t area = 0;
  std::uint8_t action = 0;
  std::array<std::uint8_t, 4> password{};
};
std::optional<TagLock> parse_tag_lock(std::string_view body, BadField* bad);
// POST /readers/{name}/tags/{epc}/kill: the tag's kill password, which a
// kill needs and which is never zero.
std::optional<std::array<std::uint8_t, 4>> parse_tag_kill(std::string_view body, BadField* bad);

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_HTTP_REQUEST_H_

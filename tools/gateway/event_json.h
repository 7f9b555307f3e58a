// The JSON of what the gateway reports, the same for every output: a tag
// event, a reader's status and the heartbeat. Times are RFC 3339 in UTC
// with milliseconds; an unknown TID or a reader without a zone is null.
#ifndef QUORLIN_TOOLS_GATEWAY_EVENT_JSON_H_
#define QUORLIN_TOOLS_GATEWAY_EVENT_JSON_H_

#include <nlohmann/json.hpp>
#include <string>

#include "tools/gateway/event.h"

namespace quorlin::gateway {

// "arrived", "departed", "moved", "seen".
const char* event_name(EventKind kind);
// "connecting", "online", "offline".
const char* state_name(ReaderState state);
// "2026-12-25T16:39:46.123Z", as every tool writes its times
// (tools/common/utc_time.h).
std::string rfc3339(TimePoint time);

// id, gateway, reader, zone, event, epc, tid, antenna, first_seen,
// last_seen, count, timestamp; previous_zone as well for moved.
nlohmann::json to_json(const TagEvent& event);
// reader, state, reason (offline only), information (online only),
// timestamp.
nlohmann::json to_json(const ReaderStatus& status);
// gateway, uptime_s, readers {name: {reads_per_second, reconnects,
// garbage_frames}}, queue_depth, dropped_events, evicted_tags,
// state_problem (null while the state file is well), timestamp.
nlohmann::json to_json(const Heartbeat& heartbeat);

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_EVENT_JSON_H_

// Event ids are unique within the gateway and increase, across restarts
// too, so that a consumer can drop the duplicates QoS 1 allows by id alone.
#ifndef QUORLIN_TOOLS_GATEWAY_EVENT_IDS_H_
#define QUORLIN_TOOLS_GATEWAY_EVENT_IDS_H_

#include <algorithm>
#include <chrono>
#include <cstdint>

#include "tools/gateway/event.h"

namespace quorlin::gateway {

// Ids a run may use per millisecond since the epoch before it meets the
// ids of a run started later: a million events a second.
inline constexpr std::uint64_t kIdsPerMillisecond = 1000;

// The first id of a run started at now: past every id the state store
// kept, and past every id an earlier run can have given without a store
// (each starts at its start time's milliseconds times kIdsPerMillisecond).
// About 1.8e15 today, well within a JSON number's exact range (2^53).
inline std::uint64_t first_event_id(std::uint64_t last_kept, TimePoint now) {
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  const std::uint64_t from_clock =
      ms.count() > 0 ? static_cast<std::uint64_t>(ms.count()) * kIdsPerMillisecond : 1;
  return std::max(last_kept + 1, from_clock);
}

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_EVENT_IDS_H_

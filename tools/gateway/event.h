// What the gateway tells the world: tag events from the presence engine,
// each reader's state, and the gateway's heartbeat. Plain values: the
// workers make them, the outputs serialise them, nothing here does I/O.
#ifndef QUORLIN_TOOLS_GATEWAY_EVENT_H_
#define QUORLIN_TOOLS_GATEWAY_EVENT_H_

#include <chrono>
#include <cstdint>
#include <map>
#include <string>

namespace quorlin::gateway {

using Clock = std::chrono::system_clock;
using TimePoint = Clock::time_point;

enum class EventKind { kArrived, kDeparted, kMoved, kSeen };

struct TagEvent {
  // Unique within the gateway and increasing, so that a consumer can drop
  // the duplicates that QoS 1 allows.
  std::uint64_t id = 0;
  EventKind kind = EventKind::kSeen;
  std::string gateway;
  std::string reader;
  std::string zone;           // empty when the reader has none
  std::string previous_zone;  // for kMoved
  std::string epc;            // upper-case hex
  std::string tid;            // upper-case hex, empty when not known
  int antenna = 0;
  TimePoint first_seen{};
  TimePoint last_seen{};
  std::uint64_t count = 0;  // reads since the last event of this tag
  TimePoint timestamp{};
};

enum class ReaderState { kConnecting, kOnline, kOffline };

struct ReaderStatus {
  std::string reader;
  ReaderState state = ReaderState::kConnecting;
  std::string reason;  // the library's result text when offline
  // Decoded GetReaderInformation fields, when online.
  std::map<std::string, std::string> information;
  TimePoint timestamp{};
};

struct ReaderHealth {
  double reads_per_second = 0;
  std::uint64_t reconnects = 0;
  std::uint64_t garbage_frames = 0;
};

struct Heartbeat {
  std::string gateway;
  std::chrono::seconds uptime{};
  std::map<std::string, ReaderHealth> readers;
  std::uint64_t queue_depth = 0;
  std::uint64_t dropped_events = 0;
  // Tags pushed out of a full presence table since the start.
  std::uint64_t evicted_tags = 0;
  // Why the state is kept in memory only (a full disk, a damaged file);
  // empty while the state file is well or none is configured.
  std::string state_problem;
  TimePoint timestamp{};
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_EVENT_H_

// The recent events the web face streams: a bounded ring, fed as an output
// like MQTT and stdout, so that a client that reconnects with
// Last-Event-ID is given what it missed while the ring still holds it. A
// slow client never slows the fleet: it reads the ring at its own pace and
// learns of a gap when it fell behind by more than the ring.
#ifndef QUORLIN_TOOLS_GATEWAY_HTTP_EVENT_RING_H_
#define QUORLIN_TOOLS_GATEWAY_HTTP_EVENT_RING_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "tools/gateway/output.h"

namespace quorlin::gateway {

struct RingEvent {
  std::uint64_t id = 0;
  std::string json;  // the same JSON as the other outputs'
};

class EventRing final : public Output {
 public:
  explicit EventRing(std::size_t capacity) : capacity_(capacity) {}

  void event(const TagEvent& event) override;
  void reader_status(const ReaderStatus&) override {}
  void heartbeat(const Heartbeat&) override {}
  // Wakes every waiting client, which then ends its stream.
  void stop(std::chrono::milliseconds bound) override;
  std::uint64_t queue_depth() const override { return 0; }
  std::uint64_t dropped() const override { return 0; }

  struct Taken {
    std::vector<RingEvent> events;
    // Events after `after` that have already left the ring.
    bool gap = false;
    bool stopped = false;
  };
  // The events with an id above `after` (at most `limit`), waiting up to
  // `wait` for the first when there is none yet.
  Taken after(std::uint64_t after, std::size_t limit, std::chrono::milliseconds wait);
  // The id of the newest event, 0 before the first.
  std::uint64_t newest();
  std::uint64_t total();

 private:
  std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<RingEvent> events_;  // increasing ids
  std::uint64_t total_ = 0;
  std::uint64_t dropped_through_ = 0;  // the newest id that left the ring
  bool stopped_ = false;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_HTTP_EVENT_RING_H_

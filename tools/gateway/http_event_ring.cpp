#include "tools/gateway/http_event_ring.h"

#include <algorithm>

#include "tools/gateway/event_json.h"

namespace quorlin::gateway {

void EventRing::event(const TagEvent& event) {
  RingEvent entry{event.id, to_json(event).dump()};
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (events_.size() >= capacity_) {
      dropped_through_ = events_.front().id;
      events_.pop_front();
    }
    events_.push_back(std::move(entry));
    ++total_;
  }
  arrived_.notify_all();
}

void EventRing::stop(std::chrono::milliseconds) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
  }
  arrived_.notify_all();
}

EventRing::Taken EventRing::after(std::uint64_t after, std::size_t limit,
                                  std::chrono::milliseconds wait) {
  Taken taken;
  std::unique_lock<std::mutex> lock(mutex_);
  arrived_.wait_for(lock, wait,
                    [&] { return stopped_ || (!events_.empty() && events_.back().id > after); });
  taken.stopped = stopped_;
  if (events_.empty() || events_.back().id <= after) return taken;
  // Ids increase, so the first one past `after` is found by bisection.
  const auto first =
      std::upper_bound(events_.begin(), events_.end(), after,
                       [](std::uint64_t id, const RingEvent& event) { return id < event.id; });
  // Ids need not be dense (a restart jumps ahead), so a gap is an event
  // the ring let go of that the client had not seen.
  taken.gap = after < dropped_through_;
  for (auto it = first; it != events_.end() && taken.events.size() < limit; ++it)
    taken.events.push_back(*it);
  return taken;
}

std::uint64_t EventRing::newest() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return events_.empty() ? 0 : events_.back().id;
}

std::uint64_t EventRing::total() {
  const std::lock_guard<std::mutex> lock(mutex_);
  return total_;
}

}  // namespace quorlin::gateway

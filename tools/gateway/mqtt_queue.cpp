/*
 * Moves events from waiting to taken to in flight, with counters that let ready() enforce the
 * window; sent(), unsent() and abandon() each close one earlier take.
 */
#include "tools/gateway/mqtt_queue.h"

#include <algorithm>

namespace quorlin::gateway {

DeliveryQueue::DeliveryQueue(std::size_t limit, std::size_t window)
    : limit_(std::max<std::size_t>(limit, 1)), window_(std::max<std::size_t>(window, 1)) {}

std::optional<std::uint64_t> DeliveryQueue::push(QueuedMessage message) {
  std::optional<std::uint64_t> dropped;
  if (waiting_.size() >= limit_) {
    ++dropped_;
    dropped = waiting_.front().id;
    waiting_.pop_front();
  }
  waiting_.push_back(std::move(message));
  return dropped;
}

std::optional<QueuedMessage> DeliveryQueue::take(std::uint64_t through) {
  // Taken events count too: with a window of 2, one in flight and one taken, nothing more is
  // given.
  if (!ready(through)) return std::nullopt;
  QueuedMessage message = std::move(waiting_.front());
  waiting_.pop_front();
  ++taken_;
  ++events_taken_;
  return message;
}

void DeliveryQueue::take_other() {
  ++taken_;
}

bool DeliveryQueue::sent(int mid, std::optional<std::uint64_t> id) {
  --taken_;
  if (id) --events_taken_;
  // If acknowledged(7) came first, 7 is in early_; adding it to in_flight_ would leave it waiting
  // for an acknowledgement already received.
  if (early_.erase(mid) > 0) return true;
  in_flight_[mid] = id;
  if (id) ++events_in_flight_;
  return false;
}

void DeliveryQueue::unsent(std::optional<QueuedMessage> message) {
  --taken_;
  if (!message) return;
  // Only events carry a message here, so a status leaves the event counter alone.
  --events_taken_;
  waiting_.push_front(std::move(*message));
}

void DeliveryQueue::abandon() {
  --taken_;
  --events_taken_;
  ++dropped_;
}

std::optional<std::uint64_t> DeliveryQueue::acknowledged(int mid) {
  const auto found = in_flight_.find(mid);
  if (found == in_flight_.end()) {
    // Only a publication being handed over can be acknowledged unknown.
    if (taken_ > 0) early_.insert(mid);
    return std::nullopt;
  }
  const std::optional<std::uint64_t> id = found->second;
  in_flight_.erase(found);
  if (id) --events_in_flight_;
  return id;
}

}  // namespace quorlin::gateway

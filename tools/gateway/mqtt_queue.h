// The events on their way to the broker: those waiting for a connection
// and those handed to the broker and not yet acknowledged. Both bounded:
// the waiting ones by the limit (when full, the oldest is dropped and
// counted), the unacknowledged ones by the window (the client keeps them
// across a reconnection and sends them again), so an acknowledgement
// still on its way never crowds out a new event. No I/O and no locks; the
// MQTT output guards it.
#ifndef QUORLIN_TOOLS_GATEWAY_MQTT_QUEUE_H_
#define QUORLIN_TOOLS_GATEWAY_MQTT_QUEUE_H_

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace quorlin::gateway {

struct QueuedMessage {
  std::uint64_t id = 0;  // the event's id
  std::string topic;
  std::string payload;
};

class DeliveryQueue {
 public:
  // limit: waiting at most; window: unacknowledged at most.
  DeliveryQueue(std::size_t limit, std::size_t window);

  // Queues a message; the id of the oldest waiting one, if it was dropped
  // to make room.
  std::optional<std::uint64_t> push(QueuedMessage message);
  // The next message to hand to the broker, when the window allows one
  // and its id is at most `through` (events not yet kept by the ledger
  // wait). It counts against the window until sent() or unsent().
  std::optional<QueuedMessage> take(std::uint64_t through = UINT64_MAX);
  // A publication that is not an event (a status) is about to be handed
  // over; it is tracked like one so that its acknowledgement is known.
  void take_other();
  // The broker has the taken publication under this message id (id: the
  // event's, or nullopt for take_other()). True when its acknowledgement
  // came first: the event is delivered already.
  bool sent(int mid, std::optional<std::uint64_t> id);
  // Handing it over failed: a taken event goes back to the front.
  void unsent(std::optional<QueuedMessage> message);
  // The taken event cannot be published at all (the broker's limits): it
  // is dropped and counted.
  void abandon();
  // The broker acknowledged mid: the event's id, if it was an event's.
  std::optional<std::uint64_t> acknowledged(int mid);

  // Whether take(through) would give a message.
  bool ready(std::uint64_t through = UINT64_MAX) const {
    return !waiting_.empty() && waiting_.front().id <= through && unacknowledged() < window_;
  }
  std::size_t waiting() const { return waiting_.size(); }
  // Events handed over and not yet acknowledged.
  std::size_t unacknowledged() const { return events_in_flight_ + events_taken_; }
  std::size_t depth() const { return waiting() + unacknowledged(); }
  // Nothing taken, nothing in flight, events or not.
  bool settled() const { return waiting_.empty() && in_flight_.empty() && taken_ == 0; }
  std::uint64_t dropped() const { return dropped_; }

 private:
  std::size_t limit_;
  std::size_t window_;
  std::deque<QueuedMessage> waiting_;
  std::map<int, std::optional<std::uint64_t>> in_flight_;  // mid -> event id
  std::size_t taken_ = 0;                                  // taken, not yet sent or unsent
  std::size_t events_taken_ = 0;
  std::size_t events_in_flight_ = 0;
  // Acknowledgements that overtook sent(): the network thread can see the
  // PUBACK before the publishing thread records the mid.
  std::set<int> early_;
  std::uint64_t dropped_ = 0;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_MQTT_QUEUE_H_

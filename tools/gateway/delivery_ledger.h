// Where an output keeps the events the broker has not acknowledged yet, so
// that a restart of the gateway loses none of them. The state store is one.
#ifndef QUORLIN_TOOLS_GATEWAY_DELIVERY_LEDGER_H_
#define QUORLIN_TOOLS_GATEWAY_DELIVERY_LEDGER_H_

#include <cstdint>
#include <functional>
#include <vector>

#include "tools/gateway/event.h"

namespace quorlin::gateway {

class DeliveryLedger {
 public:
  virtual ~DeliveryLedger() = default;
  // The event waits for the broker. Returns at once: true when the event
  // is to be held back until the ledger reports it kept (see on_kept),
  // false when the ledger keeps nothing (memory only).
  virtual bool awaiting(const TagEvent& event) = 0;
  // The event no longer waits: the broker acknowledged it, or it was
  // dropped from a full queue. Returns at once.
  virtual void settled(std::uint64_t id) = 0;
  // The events left waiting by the last run, oldest first.
  virtual std::vector<TagEvent> undelivered() = 0;
  // Called, on the ledger's own thread, with the highest id given to
  // awaiting() that is now kept (or given up on: the ledger failed, and the
  // output goes on without it). Ids come to awaiting() increasing.
  virtual void on_kept(std::function<void(std::uint64_t id)> callback) = 0;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_DELIVERY_LEDGER_H_

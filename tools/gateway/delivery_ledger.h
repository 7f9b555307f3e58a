// Where an output keeps the events the broker has not acknowledged yet, so
// that a restart of the gateway loses none of them. The state store is one.
#ifndef QUORLIN_TOOLS_GATEWAY_DELIVERY_LEDGER_H_
#define QUORLIN_TOOLS_GATEWAY_DELIVERY_LEDGER_H_

#include <cstdint>
#include <vector>

#include "tools/gateway/event.h"

namespace quorlin::gateway {

class DeliveryLedger {
 public:
  virtual ~DeliveryLedger() = default;
  // The event waits for the broker. Returns at once.
  virtual void awaiting(const TagEvent& event) = 0;
  // The event no longer waits: the broker acknowledged it, or it was
  // dropped from a full queue. Returns at once.
  virtual void settled(std::uint64_t id) = 0;
  // The events left waiting by the last run, oldest first.
  virtual std::vector<TagEvent> undelivered() = 0;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_DELIVERY_LEDGER_H_

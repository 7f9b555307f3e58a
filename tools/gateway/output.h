// An output of the gateway (MQTT, stdout, ...). A new output is a file that
// implements this, chosen in the configuration. Every call returns at once:
// an output queues what it cannot deliver now, within its bound, and counts
// what it drops; a reader's worker never waits on an output.
#ifndef QUORLIN_TOOLS_GATEWAY_OUTPUT_H_
#define QUORLIN_TOOLS_GATEWAY_OUTPUT_H_

#include <chrono>
#include <cstdint>

#include "tools/gateway/event.h"

namespace quorlin::gateway {

class Output {
 public:
  virtual ~Output() = default;
  virtual void event(const TagEvent& event) = 0;
  virtual void reader_status(const ReaderStatus& status) = 0;
  virtual void heartbeat(const Heartbeat& heartbeat) = 0;
  // Delivers what is queued, waiting at most `bound`; then the gateway's
  // offline status. Called once, at shutdown.
  virtual void stop(std::chrono::milliseconds bound) = 0;
  // Events waiting for delivery, and events dropped since the start.
  virtual std::uint64_t queue_depth() const = 0;
  virtual std::uint64_t dropped() const = 0;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_OUTPUT_H_

// Server-sent events (text/event-stream) as a gateway sends them, taken
// apart as the bytes come: blocks of "field: value" lines ended by a blank
// line. The bytes are a network peer's: a block that grows past a bound
// without ending is dropped, and counted.
#ifndef QUORLIN_TOOLS_CLI_EVENT_STREAM_H_
#define QUORLIN_TOOLS_CLI_EVENT_STREAM_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorlin::cli {

struct StreamEvent {
  std::string id;  // empty when the block had none
  std::string event = "message";
  std::string data;  // "data" lines joined by '\n'
};

class EventStreamParser {
 public:
  // The longest block kept while it has no end.
  static constexpr std::size_t kMaxBlock = 1 << 20;

  // The events that text completes; comments and blocks with no data but
  // an id or an event name are given back too, with empty data.
  std::vector<StreamEvent> feed(std::string_view text);
  // Blocks dropped for passing kMaxBlock.
  std::size_t dropped() const { return dropped_; }

 private:
  std::string pending_;
  std::size_t scanned_ = 0;  // pending_ holds no block end before this
  bool skipping_ = false;    // inside a dropped block, up to its end
  std::size_t dropped_ = 0;
};

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_EVENT_STREAM_H_

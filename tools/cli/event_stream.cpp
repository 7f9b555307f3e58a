#include "tools/cli/event_stream.h"

#include <algorithm>

namespace quorlin::cli {
namespace {

// One block's lines into an event; false when it held no field at all
// (only comments, which the stream sends to keep itself alive).
bool parse_block(std::string_view block, StreamEvent* out) {
  bool any = false;
  bool has_data = false;
  while (!block.empty()) {
    const std::size_t end = block.find('\n');
    std::string_view line = block.substr(0, end);
    block = end == std::string_view::npos ? std::string_view() : block.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ':') continue;
    const std::size_t colon = line.find(':');
    const std::string_view field = line.substr(0, colon);
    std::string_view value =
        colon == std::string_view::npos ? std::string_view() : line.substr(colon + 1);
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    if (field == "id") {
      out->id = value;
    } else if (field == "event") {
      out->event = value;
    } else if (field == "data") {
      if (has_data) out->data += '\n';
      out->data += value;
      has_data = true;
    } else {
      continue;  // a field this client does not use
    }
    any = true;
  }
  return any;
}

}  // namespace

std::vector<StreamEvent> EventStreamParser::feed(std::string_view text) {
  std::vector<StreamEvent> events;
  pending_.append(text);
  std::size_t start = 0;
  for (;;) {
    // A block's end may have come in two pieces: look from one byte back.
    const std::size_t from = std::max(start, scanned_ > 0 ? scanned_ - 1 : 0);
    const std::size_t end = pending_.find("\n\n", from);
    if (end == std::string::npos) break;
    StreamEvent event;
    if (skipping_) {
      skipping_ = false;
    } else if (parse_block(std::string_view(pending_).substr(start, end - start), &event)) {
      events.push_back(std::move(event));
    }
    start = end + 2;
    scanned_ = start;
  }
  pending_.erase(0, start);
  scanned_ = pending_.size();
  if (pending_.size() > kMaxBlock) {
    // Too long to be an event: dropped, and so is the rest of it.
    if (!skipping_) ++dropped_;
    skipping_ = true;
    const bool newline_last = pending_.back() == '\n';
    pending_.assign(newline_last ? "\n" : "");
    scanned_ = pending_.size();
  }
  return events;
}

}  // namespace quorlin::cli

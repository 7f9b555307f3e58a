// Walking the frames of a multi-frame reply, laid end to end.
#ifndef QUORLIN_PROTOCOL_FRAME_WALK_H_
#define QUORLIN_PROTOCOL_FRAME_WALK_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "frame/frame_view.h"

namespace quorlin {

// Walks whole frames from the start while collects(status) holds, handing
// each to take(frame). The Status of the last frame examined; nothing when
// the first frame cannot even show one. It reads only the bytes given: a
// frame that is cut short, or too short to hold a Status, ends the walk.
template <typename Collects, typename Take>
std::optional<std::uint8_t> walk_frames(frame::Bytes bytes, Collects collects, Take take) {
  std::optional<std::uint8_t> last;
  frame::FrameSplitter frames(bytes);
  while (const auto walked = frames.next()) {
    if (!walked->has_status()) break;
    last = walked->status();
    if (!collects(walked->status())) break;
    take(*walked);
  }
  return last;
}

}  // namespace quorlin

#endif  // QUORLIN_PROTOCOL_FRAME_WALK_H_

// Walking the frames of a multi-frame reply, laid end to end.
#ifndef QUORLIN_PROTOCOL_FRAME_WALK_H_
#define QUORLIN_PROTOCOL_FRAME_WALK_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "frame/layout.h"

namespace quorlin {

// One whole frame of the walk: its bytes and its Status.
struct WalkedFrame {
  const std::uint8_t* bytes;
  std::size_t size;  // Len + 1
  std::uint8_t status;

  // Data bytes: offsets 4 to Len - 2.
  std::size_t data_length() const {
    return size > frame::kReplyOverhead ? size - frame::kReplyOverhead : 0;
  }
  const std::uint8_t* data() const { return bytes + frame::kReplyData; }
};

// Walks whole frames from the start while collects(status) holds, handing
// each to take(frame). The Status of the last frame examined; nothing when
// the first frame cannot even show one. It reads only the count bytes given:
// a frame that is cut short, or too short to hold a Status, ends the walk.
template <typename Collects, typename Take>
std::optional<std::uint8_t> walk_frames(const std::uint8_t* bytes, std::size_t count,
                                        Collects collects, Take take) {
  std::optional<std::uint8_t> last;
  std::size_t at = 0;
  while (at < count) {
    const std::size_t size = frame::frame_size(bytes[at + frame::kLen]);
    if (size <= frame::kStatus || at + size > count) break;
    const WalkedFrame walked{bytes + at, size, bytes[at + frame::kStatus]};
    last = walked.status;
    if (!collects(walked.status)) break;
    take(walked);
    at += size;
  }
  return last;
}

}  // namespace quorlin

#endif  // QUORLIN_PROTOCOL_FRAME_WALK_H_

// The reply to a tag-buffer request: record frames, then an end frame, laid
// end to end. The end frame is the first whole frame with Status 0 after
// the first frame, or the first frame when it is all that came; the first
// frame's Status counts only then. Bytes behind the end frame are stray.
#ifndef QUORLIN_CONFIG_TAG_BUFFER_WALK_H_
#define QUORLIN_CONFIG_TAG_BUFFER_WALK_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "frame/layout.h"

namespace quorlin::config {

// The end frame: Len 5, Adr, reCmd, Status 0, CRC.
inline constexpr std::size_t kEndFrameSize = 6;

// A record frame: record bytes from offset 4, its count byte c at offset
// 15; the record is 12 + c bytes.
inline constexpr std::size_t kRecordStart = frame::kReplyData;
inline constexpr std::size_t kRecordCountAt = 15;
inline constexpr std::size_t kRecordFixedSize = 12;

// A whole frame met on the walk.
struct BufferFrame {
  const std::uint8_t* bytes;
  std::size_t size;  // Len + 1
};

// Walks the whole frames from the start, handing each frame before the end
// frame to take(frame). The end frame's offset; nothing when the walk met a
// frame cut short by the end of the bytes, or ran out, before it.
template <typename Take>
std::optional<std::size_t> walk_tag_buffer(const std::uint8_t* bytes, std::size_t count,
                                           Take take) {
  std::size_t at = 0;
  for (bool first = true; at < count; first = false) {
    const std::size_t size = frame::frame_size(bytes[at + frame::kLen]);
    if (at + size > count) return std::nullopt;
    const bool alone = first && at + size == count;
    if (size > frame::kStatus && bytes[at + frame::kStatus] == 0 && (!first || alone)) return at;
    take(BufferFrame{bytes + at, size});
    at += size;
  }
  return std::nullopt;
}

// The record of a frame: its size, or 0 when the frame does not hold it
// wholly (16 + c must not pass Len - 1, the first CRC byte).
constexpr std::size_t record_size(const BufferFrame& frame) {
  if (frame.size <= kRecordCountAt + frame::kCrcSize) return 0;
  const std::size_t size = kRecordFixedSize + frame.bytes[kRecordCountAt];
  return kRecordStart + size + frame::kCrcSize <= frame.size ? size : 0;
}

}  // namespace quorlin::config

#endif  // QUORLIN_CONFIG_TAG_BUFFER_WALK_H_

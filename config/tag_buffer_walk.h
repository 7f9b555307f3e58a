// The reply to a tag-buffer request: record frames, then an end frame, laid
// end to end. The end frame is the first whole frame with Status 0 after
// the first frame, or the first frame when it is all that came; the first
// frame's Status counts only then. Bytes behind the end frame are stray.
#ifndef QUORLIN_CONFIG_TAG_BUFFER_WALK_H_
#define QUORLIN_CONFIG_TAG_BUFFER_WALK_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "frame/frame_view.h"
#include "frame/layout.h"

namespace quorlin::config {

// The end frame: Len 5, Adr, reCmd, Status 0, CRC.
inline constexpr std::size_t kEndFrameSize = 6;

// A record frame: record bytes from offset 4, its count byte c at offset
// 15; the record is 12 + c bytes.
inline constexpr std::size_t kRecordStart = frame::kReplyData;
inline constexpr std::size_t kRecordCountAt = 15;
inline constexpr std::size_t kRecordFixedSize = 12;

// Walks the whole frames from the start, handing each frame before the end
// frame to take(frame). The end frame's offset; nothing when the walk met a
// frame cut short by the end of the bytes, or ran out, before it.
template <typename Take>
std::optional<std::size_t> walk_tag_buffer(frame::Bytes bytes, Take take) {
  frame::FrameSplitter frames(bytes);
  for (bool first = true; !frames.at_end(); first = false) {
    const std::size_t at = frames.rest();
    const auto walked = frames.next();
    if (!walked) return std::nullopt;
    const bool alone = first && frames.at_end();
    if (walked->has_status() && walked->status() == 0 && (!first || alone)) return at;
    take(*walked);
  }
  return std::nullopt;
}

// The record of a frame: its size, or 0 when the frame does not hold it
// wholly (16 + c must not pass Len - 1, the first CRC byte).
constexpr std::size_t record_size(const frame::FrameView& record_frame) {
  if (record_frame.size() <= kRecordCountAt + frame::kCrcSize) return 0;
  const std::size_t size = kRecordFixedSize + record_frame.bytes()[kRecordCountAt];
  return kRecordStart + size + frame::kCrcSize <= record_frame.size() ? size : 0;
}

}  // namespace quorlin::config

#endif  // QUORLIN_CONFIG_TAG_BUFFER_WALK_H_

// One frame over bytes the caller owns, and the splitter that finds the
// whole frames laid end to end in a span of them. Pure: no I/O, no state
// beyond the walk, so the library's receive rules, its record walks, the
// CLI's stream reframing and the simulator's request parser all use it.
#ifndef QUORLIN_FRAME_FRAME_VIEW_H_
#define QUORLIN_FRAME_FRAME_VIEW_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "frame/layout.h"

namespace quorlin::frame {

using Bytes = std::span<const std::uint8_t>;

// A whole frame: its Len byte and every byte that Len counts. Only a view
// whose bytes are all present can be made, so no accessor reads past them:
// a header field the frame is too short to hold reads as 0.
class FrameView {
 public:
  // The frame at the start of bytes, when all of it is there.
  static constexpr std::optional<FrameView> at_start(Bytes bytes) {
    if (bytes.empty()) return std::nullopt;
    const std::size_t size = frame_size(bytes[kLen]);
    if (size > bytes.size()) return std::nullopt;
    return FrameView(bytes.first(size));
  }

  constexpr const std::uint8_t* bytes() const { return bytes_.data(); }
  // Len + 1.
  constexpr std::size_t size() const { return bytes_.size(); }
  constexpr Bytes span() const { return bytes_; }

  constexpr bool has_status() const { return size() > kStatus; }
  constexpr std::uint8_t address() const { return size() > kAdr ? bytes_[kAdr] : 0; }
  constexpr std::uint8_t command() const { return size() > kCmd ? bytes_[kCmd] : 0; }
  constexpr std::uint8_t status() const { return has_status() ? bytes_[kStatus] : 0; }

  // A reply's data bytes: offsets 4 to Len - 2, none when the frame is too
  // short to carry any.
  constexpr const std::uint8_t* data() const { return bytes_.data() + kReplyData; }
  constexpr std::size_t data_length() const {
    return size() > kReplyOverhead ? size() - kReplyOverhead : 0;
  }

 private:
  explicit constexpr FrameView(Bytes bytes) : bytes_(bytes) {}
  Bytes bytes_;
};

// Yields the whole frames of a span one after another, from a starting
// offset; rest() is where the first frame not yet yielded begins: the first
// partial one once next() has found nothing.
class FrameSplitter {
 public:
  explicit constexpr FrameSplitter(Bytes bytes, std::size_t from = 0)
      : bytes_(bytes), at_(from < bytes.size() ? from : bytes.size()) {}

  constexpr std::optional<FrameView> next() {
    const auto frame = FrameView::at_start(bytes_.subspan(at_));
    if (frame) at_ += frame->size();
    return frame;
  }

  constexpr std::size_t rest() const { return at_; }
  // Every byte of the span has been yielded.
  constexpr bool at_end() const { return at_ == bytes_.size(); }

 private:
  Bytes bytes_;
  std::size_t at_;
};

}  // namespace quorlin::frame

#endif  // QUORLIN_FRAME_FRAME_VIEW_H_

#include "tools/common/frame_stream.h"

#include <optional>

#include "frame/crc16.h"
#include "frame/frame_view.h"
#include "frame/layout.h"

namespace quorlin::tools {
namespace {

// No frame is shorter: Len, Adr, Cmd, CRC.
constexpr std::size_t kMinFrameSize = 5;

// A whole frame with a good CRC at the start of bytes.
std::optional<frame::FrameView> checked_frame(frame::Bytes bytes) {
  const auto found = frame::FrameView::at_start(bytes);
  if (!found || found->size() < kMinFrameSize || crc16(found->bytes(), found->size()) != 0) {
    return std::nullopt;
  }
  return found;
}

bool whole_frame_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return checked_frame(frame::Bytes(bytes).subspan(at)).has_value();
}

}  // namespace

std::vector<std::vector<std::uint8_t>> FrameStream::feed(const std::uint8_t* data,
                                                         std::size_t length) {
  pending_.insert(pending_.end(), data, data + length);
  std::vector<std::vector<std::uint8_t>> frames;
  while (start_ < pending_.size()) {
    const frame::Bytes rest = frame::Bytes(pending_).subspan(start_);
    if (const auto found = checked_frame(rest)) {
      frames.emplace_back(found->span().begin(), found->span().end());
      start_ += found->size();
      continue;
    }
    if (frame::frame_size(rest[frame::kLen]) >= kMinFrameSize &&
        !frame::FrameView::at_start(rest)) {
      // A frame still coming, unless a whole one already stands behind its
      // first byte: then that first byte was not a frame's.
      std::size_t next = start_ + 1;
      while (next < pending_.size() && !whole_frame_at(pending_, next)) ++next;
      if (next == pending_.size()) break;
      skipped_ += next - start_;
      start_ = next;
      continue;
    }
    ++start_;
    ++skipped_;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(start_));
  start_ = 0;
  return frames;
}

}  // namespace quorlin::tools

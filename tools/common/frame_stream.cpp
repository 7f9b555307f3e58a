#include "tools/common/frame_stream.h"

#include "frame/crc16.h"
#include "frame/layout.h"

namespace quorlin::tools {
namespace {

// No frame is shorter: Len, Adr, Cmd, CRC.
constexpr std::size_t kMinFrameSize = 5;

// A whole frame with a good CRC at bytes[at].
bool whole_frame_at(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  const std::size_t size = frame::frame_size(bytes[at + frame::kLen]);
  return size >= kMinFrameSize && at + size <= bytes.size() && crc16(bytes.data() + at, size) == 0;
}

}  // namespace

std::vector<std::vector<std::uint8_t>> FrameStream::feed(const std::uint8_t* data,
                                                         std::size_t length) {
  pending_.insert(pending_.end(), data, data + length);
  std::vector<std::vector<std::uint8_t>> frames;
  while (start_ < pending_.size()) {
    if (whole_frame_at(pending_, start_)) {
      const std::size_t size = frame::frame_size(pending_[start_ + frame::kLen]);
      frames.emplace_back(pending_.begin() + static_cast<std::ptrdiff_t>(start_),
                          pending_.begin() + static_cast<std::ptrdiff_t>(start_ + size));
      start_ += size;
      continue;
    }
    const std::size_t size = frame::frame_size(pending_[start_ + frame::kLen]);
    if (size >= kMinFrameSize && start_ + size > pending_.size()) {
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

// Frames out of a byte stream that may start or end mid-frame: by the Len
// byte and the CRC, dropping a byte at a time after a frame that does not
// check out, until the stream is in step again.
#ifndef QUORLIN_TOOLS_COMMON_FRAME_STREAM_H_
#define QUORLIN_TOOLS_COMMON_FRAME_STREAM_H_

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quorlin::tools {

class FrameStream {
 public:
  // The whole frames these bytes complete, in order.
  std::vector<std::vector<std::uint8_t>> feed(const std::uint8_t* data, std::size_t length);
  // Bytes dropped so far while getting in step.
  std::size_t skipped() const { return skipped_; }
  // Bytes waiting for the rest of their frame.
  std::size_t pending() const { return pending_.size() - start_; }

 private:
  std::vector<std::uint8_t> pending_;
  std::size_t start_ = 0;
  std::size_t skipped_ = 0;
};

}  // namespace quorlin::tools

#endif  // QUORLIN_TOOLS_COMMON_FRAME_STREAM_H_

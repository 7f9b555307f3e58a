#include "gen2/buffer_walk.h"

#include <algorithm>
#include <cstring>

#include "api/quorlin.h"
#include "gen2/command_codes.h"
#include "protocol/frame_walk.h"

namespace quorlin {
namespace {

// A buffer-read frame's data: its record count, then its records.
constexpr std::size_t kRecordCountByte = 0;
constexpr std::size_t kFirstRecordByte = 1;

bool carries_records(std::uint8_t status) {
  return status == gen2::kStatusBufferLastFrame || status == gen2::kStatusBufferMoreFrames;
}

void collect(const WalkedFrame& frame, const BufferRecordOutputs& out, std::size_t* total) {
  if (frame.data_length() <= kRecordCountByte) return;
  *out.record_count += frame.data()[kRecordCountByte];
  const std::size_t carried = frame.data_length() - kFirstRecordByte;
  const std::size_t n = std::min(carried, kBufferRecordCapacity - *total);
  std::memcpy(out.records + *total, frame.data() + kFirstRecordByte, n);
  *total += n;
}

}  // namespace

int walk_buffer_frames(const std::uint8_t* bytes, std::size_t count,
                       const BufferRecordOutputs& out) {
  *out.record_count = 0;
  std::size_t total = 0;
  const auto status = walk_frames(bytes, count, carries_records,
                                  [&](const WalkedFrame& frame) { collect(frame, out, &total); });
  *out.record_bytes = static_cast<std::int32_t>(total);
  return status ? int{*status} : int{ResultCommError};
}

}  // namespace quorlin

/*
 * Joins the frames of a gathered buffer read into one unbroken run of records. The walk keeps a
 * running byte total, which is the write offset for each accepted frame and moves on after it, so
 * frames have to be taken in order.
 */
#include "gen2/buffer_walk.h"

#include <algorithm>

#include "api/quorlin.h"
#include "gen2/command_codes.h"
#include "protocol/exchange.h"
#include "protocol/frame_walk.h"
#include "protocol/outputs.h"

namespace quorlin::gen2 {
namespace {

// A buffer-read frame's data: its record count, then its records.
constexpr std::size_t kRecordCountByte = 0;
constexpr std::size_t kFirstRecordByte = 1;

bool carries_records(std::uint8_t status) {
  return status == gen2::kStatusBufferLastFrame || status == gen2::kStatusBufferMoreFrames;
}

void collect(const frame::FrameView& reply, const BufferRecordOutputs& out, std::size_t* total) {
  // Also keeps the subtraction below from wrapping when a frame has no data.
  if (reply.data_length() <= kRecordCountByte) return;
  *out.record_count += reply.data()[kRecordCountByte];
  // With 24 bytes stored, a frame of 13 data bytes puts its 12 record bytes at offset 24 and the
  // total becomes 36, capped at the buffer size.
  write_outputs(reply.data(), reply.data_length(),
                {bytes_to(out.records + *total, kFirstRecordByte, kRecordBufferSize - *total)});
  *total = std::min(kRecordBufferSize, *total + reply.data_length() - kFirstRecordByte);
}

}  // namespace

int walk_buffer_frames(frame::Bytes bytes, const BufferRecordOutputs& out) {
  *out.record_count = 0;
  std::size_t total = 0;
  const auto status = walk_frames(
      bytes, carries_records, [&](const frame::FrameView& reply) { collect(reply, out, &total); });
  *out.record_bytes = static_cast<std::int32_t>(total);
  return status ? int{*status} : int{ResultCommError};
}

}  // namespace quorlin::gen2

// Walking the frames of a buffer read: each frame with Status 1 or 3
// carries a record count and records for the caller.
#ifndef QUORLIN_GEN2_BUFFER_WALK_H_
#define QUORLIN_GEN2_BUFFER_WALK_H_

#include <cstddef>
#include <cstdint>

#include "frame/frame_view.h"

namespace quorlin::gen2 {

struct BufferRecordOutputs {
  std::uint8_t* records;       // kRecordBufferSize bytes
  std::int32_t* record_bytes;  // the byte total written to records
  std::int32_t* record_count;  // the sum of the frames' record counts
};

// Sets the record count to 0, walks the frames from the start and collects
// each frame with Status 1 or 3: its record-count byte is added to the
// count, its records appended. The first frame with another Status ends the
// walk with nothing of it collected; so does a frame that runs past the
// count bytes given. A frame too short for a count byte adds neither count
// nor records. The byte total is stored at the end. The Status of the last
// frame examined, or ResultCommError when the first frame shows none.
int walk_buffer_frames(frame::Bytes bytes, const BufferRecordOutputs& out);

}  // namespace quorlin::gen2

#endif  // QUORLIN_GEN2_BUFFER_WALK_H_

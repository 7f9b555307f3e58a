// ReadActiveModeData: what a reader in an autonomous mode has sent by
// itself, read once from the link, handed over raw, and to the frame trace
// and the capture as received. Nothing is sent.
#include "api/quorlin.h"
#include "link/frame_trace.h"
#include "link/locks.h"
#include "link/transport.h"
#include "protocol/outputs.h"

// Serial links and every TCP index; USB and anything else have nothing.
int ReadActiveModeData(unsigned char* data, int* count, int PortIndex) {
  using namespace quorlin;
  if (data == nullptr || count == nullptr) return ResultParameterError;
  const LinkLock lock(PortIndex);
  const LinkOps* link = link_of(PortIndex);
  if (link == nullptr || link->read_active == nullptr) return ResultNoData;
  std::uint8_t* const scratch = exchange_state().receive_scratch;
  const ActiveRead read = link->read_active(scratch, PortIndex);
  if (read.got != 0) {
    trace_frame(PortIndex, TraceReceived, scratch, read.got);
    write_outputs(scratch, read.got, {bytes_to(data, 0, read.room)});
  }
  if (read.count_always || read.got != 0) *count = static_cast<int>(read.got);
  return read.result;
}

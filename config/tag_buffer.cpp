// The reader's tag-record buffer: GetTagBufferInfo with its receive routine
// GetDataFromPort1, and ClearTagBuffer.
#include "api/quorlin.h"
#include "config/settings_table.h"
#include "config/tag_buffer_receive.h"
#include "config/tag_buffer_walk.h"

namespace quorlin::config {
namespace {

// All of ResponseFrame is cleared; nothing is written back.
constexpr CommandRules kGetTagBuffer{
    .code = kCmdGetTagBuffer,
    .write_back = WriteBack::kNever,
    .clearing = Clearing::kAll,
    .wait_flag = WaitFlagRule::kZeroAfter,
    .receive = &kTagBufferReceive,
};

// Copies the record of each frame before the end frame that holds it
// wholly, laid end to end; the number of record bytes. Frames that hold no
// whole record give nothing, and a frame cut short ends the walk.
std::size_t copy_records(frame::Bytes bytes, std::uint8_t* records) {
  std::size_t total = 0;
  (void)walk_tag_buffer(bytes, [&](const frame::FrameView& record_frame) {
    const std::size_t size = record_size(record_frame);
    if (size == 0 || total + size > kRecordBufferSize) return;
    write_outputs(record_frame.bytes(), record_frame.size(),
                  {bytes_to(records + total, kRecordStart, size)});
    total += size;
  });
  return total;
}

}  // namespace

std::optional<frame::Bytes> tag_buffer_end(const std::uint8_t* bytes, std::size_t count, Transport,
                                           std::size_t&) {
  const frame::Bytes gathered{bytes, count};
  if (!walk_tag_buffer(gathered, [](const frame::FrameView&) {})) return std::nullopt;
  return gathered;
}

}  // namespace quorlin::config

int GetDataFromPort1(unsigned char* buffer, int* length, int PortIndex) {
  return quorlin::gather_reply(quorlin::config::kTagBufferReceive, buffer, length, PortIndex);
}

// No CRC, echo, address or Status of any frame is looked at.
int GetTagBufferInfo(unsigned char* ReaderAddress, unsigned char* records, int* recordBytes,
                     int PortIndex) {
  using namespace quorlin;
  frame::Bytes gathered{};
  const int received =
      send_and_gather(config::kGetTagBuffer, ReaderAddress, {}, PortIndex, &gathered,
                      {bytes_to(records, 0, kRecordBufferSize), int_from_byte(recordBytes, 0)});
  if (received != ResultOk) return received;
  if (gathered.size() < config::kEndFrameSize) return ResultCommError;
  *recordBytes = static_cast<int>(config::copy_records(gathered, records));
  return ResultOk;
}

int ClearTagBuffer(unsigned char* ReaderAddress, int PortIndex) {
  return quorlin::run_with_slots(quorlin::config::kClearTagBuffer, ReaderAddress, {}, PortIndex);
}

// Gen2 inventory: the full and the fast inventory, gathered over several
// reply frames, and the single-tag query.
#include <algorithm>

#include "api/quorlin.h"
#include "gen2/command_codes.h"
#include "gen2/inventory_receive.h"
#include "gen2/inventory_request.h"
#include "protocol/exchange.h"
#include "protocol/frame_walk.h"

namespace quorlin::gen2 {
namespace {

using gen2::kCmdFastInventory;
using gen2::kCmdInventory;
using gen2::kCmdSingleTagInventory;
using gen2::kStatusLastFrame;
using gen2::kStatusMoreFramesFull;
// Inventory frame data: a byte for the caller, the frame's tag count, records.
constexpr std::size_t kFirstDataByte = 0;
constexpr std::size_t kTagCountByte = 1;
constexpr std::size_t kFirstRecordByte = 2;
// SingleTagInventory_G2 succeeds with this Status.
constexpr std::uint8_t kStatusTagFound = 1;
// Its reply: a first data byte for the caller, then the tag's bytes.
constexpr std::size_t kTagDataByte = 1;

// Inventories take no reply checks here: the frames are walked as they are.
constexpr CommandRules inventory_rules(std::uint8_t code) {
  // The full and the fast inventory share these rules and differ only in the code.
  return {.code = code,
          .write_back = WriteBack::kNever,
          .clearing = Clearing::kAll,
          .wait_flag = WaitFlagRule::kInventory,
          .receive = &kInventoryReceive};
}

// Pointers to the caller's own variables, filled while the frames are walked. The records array
// must hold kRecordBufferSize bytes.
struct InventoryOutputs {
  std::uint8_t* records;
  std::uint8_t* first_data_byte;
  // Stored once, after the walk, from the running total.
  std::int32_t* record_bytes;
  // Added to frame by frame, so it must be 0 before the walk starts.
  std::int32_t* tag_count;
};

// A range test that relies on the four inventory Status values being consecutive: 1 to 4 are
// collected, while 0 or 5 ends the walk.
bool carries_tags(std::uint8_t status) {
  return status >= kStatusLastFrame && status <= kStatusMoreFramesFull;
}

// Frames too short for a field contribute nothing of it.
void collect(const frame::FrameView& reply, const InventoryOutputs& out, std::size_t* total) {
  const std::size_t length = reply.data_length();
  // Overwritten by each frame that has data, so the caller is left with the byte of the last such
  // frame.
  if (length > kFirstDataByte) *out.first_data_byte = reply.data()[kFirstDataByte];
  if (length > kTagCountByte) *out.tag_count += reply.data()[kTagCountByte];
  // Must come before the total is updated: with a total of 0 and an empty frame, the unsigned
  // subtraction of 2 would wrap and the cap would report a full buffer.
  if (length <= kFirstRecordByte) return;
  // Appends behind what earlier frames stored, within the room left. Frames of 30 and 16 data
  // bytes add 28 and 14 record bytes, so the second starts at offset 28 and the total ends at 42.
  write_outputs(reply.data(), length,
                {bytes_to(out.records + *total, kFirstRecordByte, kRecordBufferSize - *total)});
  *total = std::min(kRecordBufferSize, *total + length - kFirstRecordByte);
}

// Common path of the full and the fast inventory: one exchange gathers all frames, then a walk
// adds them up into the caller's outputs.
int run_inventory(std::uint8_t code, const std::uint8_t* address, const RequestData& request,
                  int port, const InventoryOutputs& out) {
  frame::Bytes gathered{};
  const int received =
      send_and_gather(inventory_rules(code), address, request, port, &gathered,
                      {bytes_to(out.records, 0, kRecordBufferSize), byte_to(out.first_data_byte, 0),
                       int_from_byte(out.record_bytes, 0), int_from_byte(out.tag_count, 0)});
  // Tested before the tag count is written, so that after a parameter error no output pointer is
  // used here. Any other failure still leaves the caller with a count of 0.
  if (received == ResultParameterError) return received;
  *out.tag_count = 0;
  if (received != ResultOk) return received;
  std::size_t total = 0;
  // The lambda binds the running total, which must outlive the walk and carry over from one frame
  // to the next.
  const auto status = walk_frames(
      gathered, carries_tags, [&](const frame::FrameView& reply) { collect(reply, out, &total); });
  *out.record_bytes = static_cast<std::int32_t>(total);
  // The caller gets the Status of the frame that ended the walk, such as 1 after a complete reply,
  // or ResultCommError when no Status could be read.
  return status ? int{*status} : int{ResultCommError};
}

}  // namespace
}  // namespace quorlin::gen2

int Inventory_G2(unsigned char* ReaderAddress, unsigned char param0, unsigned char param1,
                 unsigned char maskBank, unsigned char* maskAddress, unsigned char maskBitLength,
                 unsigned char* maskData, unsigned char maskSwitch, unsigned char pairByte0,
                 unsigned char pairByte1, unsigned char pairSwitch, unsigned char tripleByte0,
                 unsigned char tripleByte1, unsigned char tripleByte2, unsigned char tripleSwitch,
                 unsigned char* records, unsigned char* firstDataByte, int* recordBytes,
                 int* tagCount, int PortIndex) {
  using namespace quorlin;
  using namespace quorlin::gen2;
  const RequestData request = inventory_request({param0,
                                                 param1,
                                                 {maskBank, maskAddress, maskBitLength, maskData},
                                                 maskSwitch,
                                                 {pairByte0, pairByte1},
                                                 pairSwitch,
                                                 {tripleByte0, tripleByte1, tripleByte2},
                                                 tripleSwitch});
  // The order here is that of InventoryOutputs, not that of the parameters' types: records first,
  // tag count last.
  return run_inventory(kCmdInventory, ReaderAddress, request, PortIndex,
                       {records, firstDataByte, recordBytes, tagCount});
}

// One pointer serves both ways: its byte is sent as data byte 3 and the reply's first data byte
// replaces it. A caller that repeats the inventory has to set it again before each call.
int Fast_EPC_Inventory_G2(unsigned char* ReaderAddress, unsigned char dataByte0,
                          unsigned char dataByte1, unsigned char dataByte2, unsigned char dataByte4,
                          unsigned char* dataByte3InFirstByteOut, unsigned char* records,
                          int* recordBytes, int* tagCount, int PortIndex) {
  using namespace quorlin;
  using namespace quorlin::gen2;
  // Data byte 4 goes last although its parameter comes before the pointer for byte 3. Field takes
  // the pointer and a length, so the pointer is not dereferenced in this function.
  return run_inventory(
      kCmdFastInventory, ReaderAddress,
      {dataByte0, dataByte1, dataByte2, Field{dataByte3InFirstByteOut, 1}, dataByte4}, PortIndex,
      {records, dataByte3InFirstByteOut, recordBytes, tagCount});
}

// A single exchange without the frame walk. The tag buffer must have room for the longest reply
// data less its first byte.
int SingleTagInventory_G2(unsigned char* ReaderAddress, unsigned char* tagData, void* /*unused*/,
                          int* firstDataByte, int PortIndex) {
  using namespace quorlin;
  using namespace quorlin::gen2;
  // Success is Status 1 here, and only then is the reply's address written back, which the other
  // two inventories never do.
  constexpr CommandRules rules{.code = kCmdSingleTagInventory,
                               .write_back = WriteBack::kOnSuccess,
                               .success_status = kStatusTagFound};
  return run_with_slots(rules, ReaderAddress, {}, PortIndex,
                        {int_from_byte(firstDataByte, 0),
                         bytes_to(tagData, kTagDataByte, frame::kMaxReplyData - kTagDataByte)});
}

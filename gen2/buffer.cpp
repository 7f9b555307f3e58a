// The reader-side inventory buffer: an inventory into the reader's own
// buffer, reading it back over several frames, its record count, clearing
// it, and the reader's save-length setting. None writes the reply's address
// back, and their outputs are taken from the reply's data positions
// whatever its Status.
#include "api/quorlin.h"
#include "gen2/buffer_receive.h"
#include "gen2/buffer_walk.h"
#include "gen2/command_codes.h"
#include "gen2/inventory_request.h"
#include "protocol/exchange.h"

namespace quorlin::gen2 {
namespace {

// Two-byte counts at data bytes 0 and 2, high byte first.
constexpr std::size_t kFirstCountByte = 0;
// Starts past the first count's two bytes: data 01 2C 00 05 gives 300 and then 5.
constexpr std::size_t kSecondCountByte = 2;
constexpr std::size_t kBufferCountByte = 0;
// One byte, so it is read with byte_to where the counts need int_from_pair.
constexpr std::size_t kSaveLengthByte = 0;
// A buffer read of fewer bytes carries no records: total and count are 0.
constexpr std::size_t kMinRecordReply = 11;

// Shared by the count, clear and save-length commands, which differ only in their code, so a
// change here reaches all four. As outputs are filled under any Status, a changed output is no
// sign of success; callers have to look at the returned value.
constexpr CommandRules buffer_rules(std::uint8_t code) {
  return {.code = code,
          .write_back = WriteBack::kNever,
          .outputs = OutputsWhen::kWhateverStatus,
          .wait_flag = WaitFlagRule::kZeroAfter};
}

// Unlike the commands above, this one runs an inventory: it follows the inventory wait-flag rule,
// clears its outputs and gathers with a policy that has no silence limit.
constexpr CommandRules kInventoryBuffer{.code = gen2::kCmdInventoryBuffer,
                                        .write_back = WriteBack::kNever,
                                        .outputs = OutputsWhen::kWhateverStatus,
                                        .clearing = Clearing::kAll,
                                        .wait_flag = WaitFlagRule::kInventory,
                                        .receive = &kBufferInventoryReceive};
// The frames of a buffer read are walked unchecked.
constexpr CommandRules kReadBuffer{.code = gen2::kCmdReadBuffer,
                                   .write_back = WriteBack::kNever,
                                   .wait_flag = WaitFlagRule::kZeroAfter,
                                   .receive = &kBufferReadReceive};

}  // namespace
}  // namespace quorlin::gen2

using quorlin::byte_to;
using quorlin::int_from_pair;
using quorlin::run_with_slots;

// Takes the same inventory parameters as Inventory_G2 and builds its request with the same helper,
// but hands back only two counts. ReadBuffer_G2 fetches the records themselves in a separate call.
int InventoryBuffer_G2(unsigned char* ReaderAddress, unsigned char param0, unsigned char param1,
                       unsigned char maskBank, unsigned char* maskAddress,
                       unsigned char maskBitLength, unsigned char* maskData,
                       unsigned char maskSwitch, unsigned char pairByte0, unsigned char pairByte1,
                       unsigned char pairSwitch, unsigned char tripleByte0,
                       unsigned char tripleByte1, unsigned char tripleByte2,
                       unsigned char tripleSwitch, int* firstCount, int* secondCount,
                       int PortIndex) {
  using namespace quorlin;
  using namespace quorlin::gen2;
  // The values are matched by position, and many neighbours are plain bytes, so two swapped ones
  // would still compile and send a different request.
  const RequestData request = inventory_request({param0,
                                                 param1,
                                                 {maskBank, maskAddress, maskBitLength, maskData},
                                                 maskSwitch,
                                                 {pairByte0, pairByte1},
                                                 pairSwitch,
                                                 {tripleByte0, tripleByte1, tripleByte2},
                                                 tripleSwitch});
  return run_with_slots(
      kInventoryBuffer, ReaderAddress, request, PortIndex,
      {int_from_pair(firstCount, kFirstCountByte), int_from_pair(secondCount, kSecondCountByte)});
}

// Gathers the whole reply first and unpacks it afterwards. The records array must have room for
// kRecordBufferSize bytes, since that is the bound used for writing, not the size the caller
// expects.
int ReadBuffer_G2(unsigned char* ReaderAddress, int* recordBytes, int* recordCount,
                  unsigned char* records, int PortIndex) {
  using namespace quorlin;
  using namespace quorlin::gen2;
  frame::Bytes gathered{};
  // The slots name all three outputs at data byte 0, but after ResultOk the byte total and the
  // record count are set again below, either to 0 or by the walk.
  const int received =
      send_and_gather(kReadBuffer, ReaderAddress, {}, PortIndex, &gathered,
                      {int_from_byte(recordBytes, 0), int_from_byte(recordCount, 0),
                       bytes_to(records, 0, kRecordBufferSize)});
  // Nothing below this point touches the outputs when the exchange failed.
  if (received != ResultOk) return received;
  // Compares the size of all gathered bytes, framing included, not a data length: 10 bytes end
  // here with both counts 0, while 11 go on to the walk.
  if (gathered.size() < kMinRecordReply) {
    *recordBytes = 0;
    *recordCount = 0;
    // The size test guards the index: a reply that stops before its Status byte has none to return
    // and becomes ResultCommError.
    return gathered.size() > frame::kStatus ? int{gathered[frame::kStatus]} : int{ResultCommError};
  }
  return walk_buffer_frames(gathered, {records, recordBytes, recordCount});
}

// A count such as 01 00 arrives as 256, high byte first.
int GetBufferCnt_G2(unsigned char* ReaderAddress, int* bufferCount, int PortIndex) {
  return run_with_slots(quorlin::gen2::buffer_rules(quorlin::gen2::kCmdGetBufferCount),
                        ReaderAddress, {}, PortIndex,
                        {int_from_pair(bufferCount, quorlin::gen2::kBufferCountByte)});
}

// Sends no data and has no outputs, so the returned value is the only answer.
int ClearBuffer_G2(unsigned char* ReaderAddress, int PortIndex) {
  return run_with_slots(quorlin::gen2::buffer_rules(quorlin::gen2::kCmdClearBuffer), ReaderAddress,
                        {}, PortIndex);
}

// The length byte goes out as given; no range is checked here.
int SetSaveLen(unsigned char* ReaderAddress, unsigned char saveLength, int PortIndex) {
  return run_with_slots(quorlin::gen2::buffer_rules(quorlin::gen2::kCmdSetSaveLength),
                        ReaderAddress, {saveLength}, PortIndex);
}

int GetSaveLen(unsigned char* ReaderAddress, unsigned char* saveLength, int PortIndex) {
  return run_with_slots(quorlin::gen2::buffer_rules(quorlin::gen2::kCmdGetSaveLength),
                        ReaderAddress, {}, PortIndex,
                        {byte_to(saveLength, quorlin::gen2::kSaveLengthByte)});
}

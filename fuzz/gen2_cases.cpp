// Gen2 inventory, memory access, tag state and the reader buffer under any
// reply.
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"
#include "link/module_state.h"

namespace {

// Runs the Gen2 exports with fixed requests against whatever reply the fuzz input holds. Cases
// register at static initialization and get an index in port, which may also name no open link
// when all open-link cases are run together. The zeroed arrays here are shared by the cases as
// input, while reply data goes to buffers local to each run. This one stands in for an EPC, a mask
// or a mask address; 32 bytes cover the longest mask used with it, 255 bits, as (255 + 7) / 8 =
// 32.
unsigned char none[32] = {};
// Shared by the cases that pass an access or kill password, and only ever handed over as input. A
// case that needs another value should use a local array, so that the others keep theirs.
unsigned char password[4] = {};

}  // namespace

QUORLIN_FUZZ_CASE(0x10, gen2_inventory, Inventory_G2) {
  unsigned char address = 0;
  // Sized for the whole documented buffer, since the reply decides how much is written, not the
  // request.
  std::vector<unsigned char> records(6000);
  unsigned char first = 0;
  int bytes = 0;
  int tags = 0;
  (void)Inventory_G2(&address, 4, 0, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0, records.data(),
                     &first, &bytes, &tags, port);
}

QUORLIN_FUZZ_CASE(0x11, gen2_fast_inventory, Fast_EPC_Inventory_G2) {
  unsigned char address = 0;
  std::vector<unsigned char> records(6000);
  int bytes = 0;
  int tags = 0;
  // A lone output byte, separate from the records, which the call fills beside the byte and tag
  // counts.
  unsigned char middle = 0;
  (void)Fast_EPC_Inventory_G2(&address, 0, 0, 0, 0, &middle, records.data(), &bytes, &tags, port);
}

QUORLIN_FUZZ_CASE(0x12, gen2_read_data, ReadData_G2) {
  unsigned char address = 0;
  // Four words are asked for, which is 8 bytes, but the reply is arbitrary and may carry more, so
  // the buffer has the full documented size.
  std::vector<unsigned char> data(250);
  int tag_error = 0;
  (void)ReadData_G2(&address, none, 6, 3, 0, 4, password, 0, none, 0, none, data.data(), &tag_error,
                    port);
}

// The third argument is passed as null, so this case also covers the call without that pointer.
QUORLIN_FUZZ_CASE(0x13, gen2_single_tag, SingleTagInventory_G2) {
  unsigned char address = 0;
  std::vector<unsigned char> data(249);
  int first = 0;
  (void)SingleTagInventory_G2(&address, data.data(), nullptr, &first, port);
}

// Lock, kill, privacy, EAS and Monza 4QT: the tag error, an output byte at
// data byte 0 or 1, and the address written back on success.
QUORLIN_FUZZ_CASE(0x14, gen2_kill, KillTag_G2) {
  unsigned char address = 0;
  // A one-element vector instead of a plain int puts the value on the heap, where a write wider
  // than one int is caught.
  std::vector<int> tag_error(1);
  (void)KillTag_G2(&address, none, 6, password, 0, none, 0, none, tag_error.data(), port);
}

// With 0xFF in place of an EPC length, the tag is chosen by mask and the EPC pointer can be null.
// The 255-bit mask reads all 32 bytes of none, so shortening that array would break this case.
QUORLIN_FUZZ_CASE(0x15, gen2_lock_by_mask, Lock_G2) {
  unsigned char address = 0;
  std::vector<int> tag_error(1);
  (void)Lock_G2(&address, nullptr, 0xFF, 4, 2, password, 1, none, 255, none, tag_error.data(),
                port);
}

QUORLIN_FUZZ_CASE(0x16, gen2_check_privacy, CheckPrivacy_G2) {
  unsigned char address = 0;
  std::vector<unsigned char> state(1);
  std::vector<int> tag_error(1);
  (void)CheckPrivacy_G2(&address, state.data(), tag_error.data(), port);
}

QUORLIN_FUZZ_CASE(0x17, gen2_get_monza4qt, GetMonza4QTWorkParamter_G2) {
  unsigned char address = 0;
  // The setting and the tag error are separate allocations, so an overrun of one cannot hide in
  // the other.
  std::vector<unsigned char> setting(1);
  std::vector<int> tag_error(1);
  (void)GetMonza4QTWorkParamter_G2(&address, none, 6, password, 0, none, 0, none, setting.data(),
                                   tag_error.data(), port);
}

QUORLIN_FUZZ_CASE(0x18, gen2_eas_alarm, EASAlarm_G2) {
  // The address is on the heap here because it is written back, and a write of more than one byte
  // through it should be caught.
  std::vector<unsigned char> address(1);
  std::vector<int> tag_error(1);
  (void)EASAlarm_G2(address.data(), tag_error.data(), port);
}

// The reader-side buffer: counts whatever the Status, the walk of the
// buffer-read frames, and both receive routines.
QUORLIN_FUZZ_CASE(0x19, gen2_inventory_buffer, InventoryBuffer_G2) {
  unsigned char address = 0;
  // The two counts are neighbours in one allocation of exactly two ints, passed as separate
  // pointers.
  std::vector<int> counts(2);
  (void)InventoryBuffer_G2(&address, 4, 0, 1, none, 12, none, 1, 0, 0, 0, 0, 0, 0, 0, &counts[0],
                           &counts[1], port);
}

QUORLIN_FUZZ_CASE(0x1A, gen2_read_buffer, ReadBuffer_G2) {
  unsigned char address = 0;
  std::vector<unsigned char> records(6000);
  // Holds the two totals, apart from the records, so a reply with many records cannot overwrite
  // them unseen.
  std::vector<int> totals(2);
  (void)ReadBuffer_G2(&address, &totals[0], &totals[1], records.data(), port);
}

QUORLIN_FUZZ_CASE(0x1B, gen2_buffer_count, GetBufferCnt_G2) {
  unsigned char address = 0;
  std::vector<int> count(1);
  (void)GetBufferCnt_G2(&address, count.data(), port);
}

QUORLIN_FUZZ_CASE(0x1C, gen2_get_save_len, GetSaveLen) {
  unsigned char address = 0;
  std::vector<unsigned char> save_length(1);
  (void)GetSaveLen(&address, save_length.data(), port);
}

// Registered as a receive case because the routine sends no command: the reply has to be on its
// way before the call starts.
QUORLIN_FUZZ_RECEIVE_CASE(0x1D, receive_buffer_inventory, GetDataFromPort_buff) {
  std::vector<unsigned char> buffer(6000);
  int length = 0;
  (void)GetDataFromPort_buff(buffer.data(), &length, port);
}

// The second receive routine, with the same buffer size as the one above but its own selector, so
// each is reached by its own seeds.
QUORLIN_FUZZ_RECEIVE_CASE(0x1E, receive_buffer_read, GetBufferDataFromPort) {
  std::vector<unsigned char> buffer(6000);
  int length = 0;
  (void)GetBufferDataFromPort(buffer.data(), &length, port);
}

QUORLIN_FUZZ_CASE(0x1F, gen2_inventory_with_mask, Inventory_G2) {
  unsigned char address = 0;
  unsigned char mask_address[2] = {0x00, 0x20};
  // Four bytes because the mask is 27 bits long: (27 + 7) / 8 = 4. Unlike gen2_inventory, this
  // case gives non-zero values to the optional arguments, so the longer form of the request is
  // built too.
  unsigned char mask[4] = {0xE2, 0x00, 0x11, 0x22};
  std::vector<unsigned char> records(6000);
  unsigned char first = 0;
  int bytes = 0;
  int tags = 0;
  (void)Inventory_G2(&address, 4, 0, 1, mask_address, 27, mask, 1, 1, 2, 1, 3, 4, 5, 1,
                     records.data(), &first, &bytes, &tags, port);
}

QUORLIN_FUZZ_CASE(0x20, gen2_write_data, WriteData_G2) {
  unsigned char address = 0;
  // Two words of two bytes each, matching the word count of 2 in the call. The two sizes must
  // change together.
  unsigned char words[4] = {1, 2, 3, 4};
  int tag_error = 0;
  (void)WriteData_G2(&address, none, 2, 6, 3, 0, words, password, 0, none, 0, none, &tag_error,
                     port);
}

// Selects by a 16-bit mask, two bytes of none, with 0xFF as the EPC length.
QUORLIN_FUZZ_CASE(0x21, gen2_block_erase, BlockErase_G2) {
  unsigned char address = 0;
  int tag_error = 0;
  (void)BlockErase_G2(&address, none, 0xFF, 3, 0, 2, password, 1, none, 16, none, &tag_error, port);
}

// The reader's scan time stretches the inventory's time limit.
QUORLIN_FUZZ_CASE(0x22, gen2_inventory_scan_time, Inventory_G2) {
  // The port indexes an array, and this case may also be run on indices that name no open link.
  // The check keeps such an index from writing outside the module's state; the inventory itself
  // still runs.
  if (quorlin::transport_of(port) != quorlin::Transport::kNone) {
    quorlin::Module.InventoryScanTime[static_cast<std::size_t>(port)] = 25;
  }
  unsigned char address = 0;
  std::vector<unsigned char> records(6000);
  unsigned char first = 0;
  int bytes = 0;
  int tags = 0;
  (void)Inventory_G2(&address, 4, 0, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0, records.data(),
                     &first, &bytes, &tags, port);
}

QUORLIN_FUZZ_CASE(0x23, gen2_ext_read_data, ExtReadData_G2) {
  unsigned char address = 0;
  // The word address is two bytes passed by pointer, where ReadData_G2 takes a single value.
  unsigned char word_address[2] = {0x01, 0x00};
  std::vector<unsigned char> data(250);
  int tag_error = 0;
  (void)ExtReadData_G2(&address, none, 6, 3, word_address, 4, password, 0, none, 0, none,
                       data.data(), &tag_error, port);
}

QUORLIN_FUZZ_CASE(0x24, gen2_block_write, BlockWrite_G2) {
  unsigned char address = 0;
  // Four words, so eight bytes. The tag is picked by a 12-bit mask, which takes two bytes of none.
  unsigned char words[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  int tag_error = 0;
  (void)BlockWrite_G2(&address, none, 4, 0xFF, 3, 0, words, password, 1, none, 12, none, &tag_error,
                      port);
}

QUORLIN_FUZZ_CASE(0x25, gen2_ext_write_data, ExtWriteData_G2) {
  unsigned char address = 0;
  unsigned char word_address[2] = {0x00, 0x02};
  // One word, so exactly two bytes are given for the word count of 1.
  unsigned char words[2] = {0xAB, 0xCD};
  int tag_error = 0;
  (void)ExtWriteData_G2(&address, none, 1, 6, 3, word_address, words, password, 0, none, 0, none,
                        &tag_error, port);
}

QUORLIN_FUZZ_CASE(0x26, gen2_write_epc, WriteEPC_G2) {
  unsigned char address = 0;
  // Six words make 12 bytes; the eight not listed are zero.
  unsigned char epc[12] = {0xE2, 0x00, 0x00, 0x01};
  int tag_error = 0;
  (void)WriteEPC_G2(&address, password, epc, 6, &tag_error, port);
}

QUORLIN_FUZZ_CASE(0x27, gen2_block_lock, BlockLock_G2) {
  unsigned char address = 0;
  int tag_error = 0;
  (void)BlockLock_G2(&address, none, 6, password, 0x01, 0, none, 0, none, &tag_error, port);
}

// Picks the tag by a 32-bit mask, four bytes of none, instead of by an EPC.
QUORLIN_FUZZ_CASE(0x28, gen2_privacy_by_epc, SetPrivacyByEPC_G2) {
  unsigned char address = 0;
  int tag_error = 0;
  (void)SetPrivacyByEPC_G2(&address, none, 0xFF, password, 1, none, 32, none, &tag_error, port);
}

QUORLIN_FUZZ_CASE(0x29, gen2_privacy_without_epc, SetPrivacyWithoutEPC_G2) {
  unsigned char address = 0;
  std::vector<int> tag_error(1);
  (void)SetPrivacyWithoutEPC_G2(&address, password, tag_error.data(), port);
}

QUORLIN_FUZZ_CASE(0x2A, gen2_reset_privacy, ResetPrivacy_G2) {
  unsigned char address = 0;
  std::vector<int> tag_error(1);
  (void)ResetPrivacy_G2(&address, password, tag_error.data(), port);
}

QUORLIN_FUZZ_CASE(0x2B, gen2_eas_configure, EASConfigure_G2) {
  std::vector<unsigned char> address(1);
  std::vector<int> tag_error(1);
  (void)EASConfigure_G2(address.data(), none, 6, password, 0x01, 0, none, 0, none, tag_error.data(),
                        port);
}

QUORLIN_FUZZ_CASE(0x2C, gen2_set_monza4qt, SetMonza4QTWorkParamter_G2) {
  std::vector<unsigned char> address(1);
  std::vector<int> tag_error(1);
  (void)SetMonza4QTWorkParamter_G2(address.data(), none, 6, 0x01, password, 0, none, 0, none,
                                   tag_error.data(), port);
}

QUORLIN_FUZZ_CASE(0x2D, gen2_clear_buffer, ClearBuffer_G2) {
  unsigned char address = 0;
  (void)ClearBuffer_G2(&address, port);
}

namespace {

// Has one row, but stays a table so that another one-byte setter needs only a line with a free
// selector.
constexpr quorlin::fuzz::ByteSetter kGen2Setters[] = {
    {0x2E, "SetSaveLen", SetSaveLen, 0x01},
};
// Initialized at load for its side effect, which adds the rows to the registered cases.
[[maybe_unused]] const bool gen2_setters_registered =
    quorlin::fuzz::register_byte_setters(kGen2Setters);

}  // namespace

// Requests that cannot be sent: an ENum of 32 to 254, and EPC plus words
// too long for one frame. Nothing may reach the link, whatever it holds.
QUORLIN_FUZZ_CASE(0x2F, gen2_refused_requests, ReadData_G2, WriteData_G2, Lock_G2) {
  unsigned char address = 0;
  // 62 bytes hold 31 words, the longest EPC length that is not refused by itself. A length of 32
  // would read 64 bytes and 254 would read 508, so a call that copied the EPC before checking the
  // length would be caught here.
  std::vector<unsigned char> epc(62);
  // 120 words of two bytes. With the 62-byte EPC that makes 302 bytes, so the write is refused for
  // its total size although its EPC length of 31 is allowed.
  std::vector<unsigned char> words(240);
  std::vector<unsigned char> data(250);
  int tag_error = 0;
  (void)ReadData_G2(&address, epc.data(), 32, 3, 0, 4, password, 0, none, 0, none, data.data(),
                    &tag_error, port);
  (void)WriteData_G2(&address, epc.data(), 120, 31, 3, 0, words.data(), password, 0, none, 0, none,
                     &tag_error, port);
  (void)Lock_G2(&address, epc.data(), 254, 0, 0, password, 0, none, 0, none, &tag_error, port);
}

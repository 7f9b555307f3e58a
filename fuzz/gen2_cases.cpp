// Gen2 inventory, memory access, tag state and the reader buffer under any
// reply.
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"
#include "link/module_state.h"

namespace {

unsigned char none[32] = {};
unsigned char password[4] = {};

}  // namespace

QUORLIN_FUZZ_CASE(0x10, gen2_inventory) {
  unsigned char address = 0;
  std::vector<unsigned char> records(6000);
  unsigned char first = 0;
  int bytes = 0;
  int tags = 0;
  (void)Inventory_G2(&address, 4, 0, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0, records.data(),
                     &first, &bytes, &tags, port);
}

QUORLIN_FUZZ_CASE(0x11, gen2_fast_inventory) {
  unsigned char address = 0;
  std::vector<unsigned char> records(6000);
  int bytes = 0;
  int tags = 0;
  unsigned char middle = 0;
  (void)Fast_EPC_Inventory_G2(&address, 0, 0, 0, 0, &middle, records.data(), &bytes, &tags, port);
}

QUORLIN_FUZZ_CASE(0x12, gen2_read_data) {
  unsigned char address = 0;
  std::vector<unsigned char> data(250);
  int tag_error = 0;
  (void)ReadData_G2(&address, none, 6, 3, 0, 4, password, 0, none, 0, none, data.data(), &tag_error,
                    port);
}

QUORLIN_FUZZ_CASE(0x13, gen2_single_tag) {
  unsigned char address = 0;
  std::vector<unsigned char> data(249);
  int first = 0;
  (void)SingleTagInventory_G2(&address, data.data(), nullptr, &first, port);
}

// Lock, kill, privacy, EAS and Monza 4QT: the tag error, an output byte at
// data byte 0 or 1, and the address written back on success.
QUORLIN_FUZZ_CASE(0x14, gen2_kill) {
  unsigned char address = 0;
  std::vector<int> tag_error(1);
  (void)KillTag_G2(&address, none, 6, password, 0, none, 0, none, tag_error.data(), port);
}

QUORLIN_FUZZ_CASE(0x15, gen2_lock_by_mask) {
  unsigned char address = 0;
  std::vector<int> tag_error(1);
  (void)Lock_G2(&address, nullptr, 0xFF, 4, 2, password, 1, none, 255, none, tag_error.data(),
                port);
}

QUORLIN_FUZZ_CASE(0x16, gen2_check_privacy) {
  unsigned char address = 0;
  std::vector<unsigned char> state(1);
  std::vector<int> tag_error(1);
  (void)CheckPrivacy_G2(&address, state.data(), tag_error.data(), port);
}

QUORLIN_FUZZ_CASE(0x17, gen2_get_monza4qt) {
  unsigned char address = 0;
  std::vector<unsigned char> setting(1);
  std::vector<int> tag_error(1);
  (void)GetMonza4QTWorkParamter_G2(&address, none, 6, password, 0, none, 0, none, setting.data(),
                                   tag_error.data(), port);
}

QUORLIN_FUZZ_CASE(0x18, gen2_eas_alarm) {
  std::vector<unsigned char> address(1);
  std::vector<int> tag_error(1);
  (void)EASAlarm_G2(address.data(), tag_error.data(), port);
}

// The reader-side buffer: counts whatever the Status, the walk of the
// buffer-read frames, and both receive routines.
QUORLIN_FUZZ_CASE(0x19, gen2_inventory_buffer) {
  unsigned char address = 0;
  std::vector<int> counts(2);
  (void)InventoryBuffer_G2(&address, 4, 0, 1, none, 12, none, 1, 0, 0, 0, 0, 0, 0, 0, &counts[0],
                           &counts[1], port);
}

QUORLIN_FUZZ_CASE(0x1A, gen2_read_buffer) {
  unsigned char address = 0;
  std::vector<unsigned char> records(6000);
  std::vector<int> totals(2);
  (void)ReadBuffer_G2(&address, &totals[0], &totals[1], records.data(), port);
}

QUORLIN_FUZZ_CASE(0x1B, gen2_buffer_count) {
  unsigned char address = 0;
  std::vector<int> count(1);
  (void)GetBufferCnt_G2(&address, count.data(), port);
}

QUORLIN_FUZZ_CASE(0x1C, gen2_get_save_len) {
  unsigned char address = 0;
  std::vector<unsigned char> save_length(1);
  (void)GetSaveLen(&address, save_length.data(), port);
}

QUORLIN_FUZZ_CASE(0x1D, receive_buffer_inventory) {
  std::vector<unsigned char> buffer(6000);
  int length = 0;
  (void)GetDataFromPort_buff(buffer.data(), &length, port);
}

QUORLIN_FUZZ_CASE(0x1E, receive_buffer_read) {
  std::vector<unsigned char> buffer(6000);
  int length = 0;
  (void)GetBufferDataFromPort(buffer.data(), &length, port);
}

QUORLIN_FUZZ_CASE(0x1F, gen2_inventory_with_mask) {
  unsigned char address = 0;
  unsigned char mask_address[2] = {0x00, 0x20};
  unsigned char mask[4] = {0xE2, 0x00, 0x11, 0x22};
  std::vector<unsigned char> records(6000);
  unsigned char first = 0;
  int bytes = 0;
  int tags = 0;
  (void)Inventory_G2(&address, 4, 0, 1, mask_address, 27, mask, 1, 1, 2, 1, 3, 4, 5, 1,
                     records.data(), &first, &bytes, &tags, port);
}

QUORLIN_FUZZ_CASE(0x20, gen2_write_data) {
  unsigned char address = 0;
  unsigned char words[4] = {1, 2, 3, 4};
  int tag_error = 0;
  (void)WriteData_G2(&address, none, 2, 6, 3, 0, words, password, 0, none, 0, none, &tag_error,
                     port);
}

QUORLIN_FUZZ_CASE(0x21, gen2_block_erase) {
  unsigned char address = 0;
  int tag_error = 0;
  (void)BlockErase_G2(&address, none, 0xFF, 3, 0, 2, password, 1, none, 16, none, &tag_error, port);
}

// The reader's scan time stretches the inventory's time limit.
QUORLIN_FUZZ_CASE(0x22, gen2_inventory_scan_time) {
  quorlin::Module.InventoryScanTime[static_cast<std::size_t>(port)] = 25;
  unsigned char address = 0;
  std::vector<unsigned char> records(6000);
  unsigned char first = 0;
  int bytes = 0;
  int tags = 0;
  (void)Inventory_G2(&address, 4, 0, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0, records.data(),
                     &first, &bytes, &tags, port);
}

// Gen2 inventory and memory access under any reply.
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

QUORLIN_FUZZ_CASE(0x14, gen2_inventory_with_mask) {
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

QUORLIN_FUZZ_CASE(0x15, gen2_write_data) {
  unsigned char address = 0;
  unsigned char words[4] = {1, 2, 3, 4};
  int tag_error = 0;
  (void)WriteData_G2(&address, none, 2, 6, 3, 0, words, password, 0, none, 0, none, &tag_error,
                     port);
}

QUORLIN_FUZZ_CASE(0x16, gen2_block_erase) {
  unsigned char address = 0;
  int tag_error = 0;
  (void)BlockErase_G2(&address, none, 0xFF, 3, 0, 2, password, 1, none, 16, none, &tag_error, port);
}

// The reader's scan time stretches the inventory's time limit.
QUORLIN_FUZZ_CASE(0x17, gen2_inventory_scan_time) {
  quorlin::Module.InventoryScanTime[static_cast<std::size_t>(port)] = 25;
  unsigned char address = 0;
  std::vector<unsigned char> records(6000);
  unsigned char first = 0;
  int bytes = 0;
  int tags = 0;
  (void)Inventory_G2(&address, 4, 0, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0, records.data(),
                     &first, &bytes, &tags, port);
}

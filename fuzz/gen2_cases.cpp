// Gen2 inventory and memory access under any reply.
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"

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

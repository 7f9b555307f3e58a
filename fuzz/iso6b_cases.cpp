// ISO 18000-6B commands under any reply.
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"

namespace {

// The reply is the fuzz input's own bytes, so no tag has to carry this id.
unsigned char uid[8] = {0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01};
unsigned char compare[8] = {};

// A read's buffer is exactly its byte count.
void read_into(unsigned char count, int port) {
  unsigned char address = 0;
  // On the heap, so that ASan reports a write even one byte past count.
  std::vector<unsigned char> data(count);
  int tag_error = 0;
  (void)ReadData_6B(&address, uid, 0, count, data.data(), &tag_error, port);
}

}  // namespace

// The input's second byte picks the case by this selector: renumbering redirects stored seeds, and
// a duplicate aborts at registration.
QUORLIN_FUZZ_CASE(0x30, iso6b_inventory_single, InventorySingle_6B) {
  unsigned char address = 0;
  std::vector<unsigned char> first(1);
  std::vector<unsigned char> tag_data(10);
  (void)InventorySingle_6B(&address, first.data(), tag_data.data(), port);
}

QUORLIN_FUZZ_CASE(0x31, iso6b_inventory_multiple, InventoryMultiple_6B) {
  unsigned char address = 0;
  std::vector<unsigned char> first(1);
  std::vector<unsigned char> tag_data(248);
  int second = 0;
  (void)InventoryMultiple_6B(&address, 0, 0, 0, compare, first.data(), tag_data.data(), &second,
                             port);
}

QUORLIN_FUZZ_CASE(0x32, iso6b_read_8, ReadData_6B) {
  read_into(8, port);
}

QUORLIN_FUZZ_CASE(0x33, iso6b_write, WriteData_6B) {
  unsigned char address = 0;
  // Its size matches the count of 4 passed below; change both together.
  std::vector<unsigned char> bytes(4);
  std::vector<unsigned char> written(1);
  int tag_error = 0;
  (void)WriteData_6B(&address, uid, 8, bytes.data(), 4, written.data(), &tag_error, port);
}

QUORLIN_FUZZ_CASE(0x34, iso6b_lock, Lock_6B) {
  unsigned char address = 0;
  // Neither the result nor the tag error is checked, since any reply may arrive; only a crash or
  // sanitizer report fails the case.
  int tag_error = 0;
  (void)Lock_6B(&address, uid, 8, &tag_error, port);
}

QUORLIN_FUZZ_CASE(0x35, iso6b_check_lock, CheckLock_6B) {
  unsigned char address = 0;
  std::vector<unsigned char> state(1);
  int tag_error = 0;
  (void)CheckLock_6B(&address, uid, 8, state.data(), &tag_error, port);
}

QUORLIN_FUZZ_CASE(0x36, iso6b_read_1, ReadData_6B) {
  read_into(1, port);
}

// 255 is the most an unsigned char count holds; 256 would wrap to 0 and leave the buffer empty.
QUORLIN_FUZZ_CASE(0x37, iso6b_read_255, ReadData_6B) {
  read_into(255, port);
}

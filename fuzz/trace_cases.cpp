// The frame trace under any reply: the callback reads every byte it is
// given, so a report that reached past what was gathered shows under ASan.
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"

namespace {

void read_every_byte(void* context, int, int, const unsigned char* bytes, int length) {
  unsigned sum = 0;
  for (int i = 0; i < length; ++i) sum += bytes[i];
  *static_cast<unsigned*>(context) += sum;
}

}  // namespace

QUORLIN_FUZZ_CASE(0x05, traced_inventory, Inventory_G2, SetFrameTrace) {
  unsigned sum = 0;
  (void)SetFrameTrace(read_every_byte, &sum);
  unsigned char address = 0;
  unsigned char none[2] = {0, 0};
  std::vector<unsigned char> records(6000);
  unsigned char first = 0;
  int bytes = 0;
  int tags = 0;
  (void)Inventory_G2(&address, 0x04, 0x00, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0, records.data(),
                     &first, &bytes, &tags, port);
  (void)SetFrameTrace(nullptr, nullptr);
}

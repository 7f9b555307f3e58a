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

QUORLIN_FUZZ_CASE(0x05, traced_inventory) {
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

// A read of the reserved bank, traced and captured: the masking walks the
// frames of any reply, and the capture copies what it was given.
QUORLIN_FUZZ_CASE(0x06, traced_reserved_read) {
  unsigned sum = 0;
  (void)SetFrameTrace(read_every_byte, &sum);
  (void)StartFrameCapture("fuzz-capture.pcapng");
  unsigned char address = 0;
  unsigned char epc[2] = {0xE2, 0x00};
  unsigned char password[4] = {1, 2, 3, 4};
  unsigned char mask_address[2] = {0, 0};
  unsigned char mask_data[1] = {0};
  unsigned char data[250];
  int tag_error = 0;
  (void)ReadData_G2(&address, epc, 1, 0, 0, 4, password, 0, mask_address, 0, mask_data, data,
                    &tag_error, port);
  (void)StopFrameCapture();
  (void)SetFrameTrace(nullptr, nullptr);
}

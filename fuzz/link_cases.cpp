// Reader information and the bare receive routines under any reply.
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"

QUORLIN_FUZZ_CASE(0x00, reader_information) {
  unsigned char address = 0;
  std::vector<unsigned char> info(12);
  (void)GetReaderInformation(&address, &info[0], &info[2], &info[3], &info[4], &info[5], &info[6],
                             &info[7], &info[8], &info[9], &info[10], &info[11], port);
}

QUORLIN_FUZZ_CASE(0x01, receive_generic) {
  std::vector<unsigned char> buffer(6000);
  int length = 0;
  (void)GetDataFromPort(buffer.data(), &length, port);
}

QUORLIN_FUZZ_CASE(0x02, receive_inventory) {
  std::vector<unsigned char> buffer(6000);
  int length = 0;
  (void)GetInventoryDataFromPort1(buffer.data(), &length, port);
}

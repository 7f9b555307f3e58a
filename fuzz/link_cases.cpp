// Reader information and the bare receive routines under any reply.
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"
#include "protocol/reader_probe.h"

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

// The probe that every open runs.
QUORLIN_FUZZ_CASE(0x03, reader_probe) {
  unsigned char address = 0xFF;
  int index = 0;
  (void)quorlin::ReaderProbe(&address, port, 2, &index);
}

// Two commands in a row: what the first leaves on the link is read by the
// second.
QUORLIN_FUZZ_CASE(0x04, two_commands_in_a_row) {
  unsigned char address = 0;
  std::vector<unsigned char> info(12);
  (void)GetReaderInformation(&address, &info[0], &info[2], &info[3], &info[4], &info[5], &info[6],
                             &info[7], &info[8], &info[9], &info[10], &info[11], port);
  std::vector<unsigned char> data(250);
  unsigned char epc[12] = {};
  unsigned char password[4] = {};
  int tag_error = 0;
  (void)ReadData_G2(&address, epc, 6, 3, 0, 4, password, 0, epc, 0, epc, data.data(), &tag_error,
                    port);
}

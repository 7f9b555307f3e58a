// Reader information and the bare receive routines under any reply.
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"
#include "platform/usb_requests.h"
#include "protocol/reader_probe.h"

QUORLIN_FUZZ_CASE(0x00, reader_information, GetReaderInformation) {
  unsigned char address = 0;
  std::vector<unsigned char> info(12);
  (void)GetReaderInformation(&address, &info[0], &info[2], &info[3], &info[4], &info[5], &info[6],
                             &info[7], &info[8], &info[9], &info[10], &info[11], port);
}

QUORLIN_FUZZ_RECEIVE_CASE(0x01, receive_generic, GetDataFromPort) {
  std::vector<unsigned char> buffer(6000);
  int length = 0;
  (void)GetDataFromPort(buffer.data(), &length, port);
}

QUORLIN_FUZZ_RECEIVE_CASE(0x02, receive_inventory, GetInventoryDataFromPort1) {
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
QUORLIN_FUZZ_CASE(0x04, two_commands_in_a_row, GetReaderInformation, ReadData_G2) {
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

namespace {

// Opens the link of port's transport without a probe.
int open_bare(int port) {
  if (port < 256) return OpenCom(port, 5);
  if (port > 1023) return OpenNet(port, "127.0.0.1");
  int slot = 0;
  return OpenUSB(&slot);
}

}  // namespace

// The link primitives by hand: a request framed with GetCRC, sent, its
// reply received and checked in a buffer exactly the reply's size plus the
// two bytes CheckCRC overwrites.
QUORLIN_FUZZ_OPEN_CASE(0x06, link_primitives, OpenCom, OpenNet, OpenUSB, GetCRC, SendDataToPort,
                       GetDataFromPort, CheckCRC) {
  (void)open_bare(port);
  // A second bare open: a socket not yet flagged is replaced, a serial port
  // opened again, and USB finds no reader that is not open.
  (void)open_bare(port);
  std::vector<unsigned char> request{0x04, 0x00, 0x21, 0x00, 0x00};
  // No bytes: the preset lands in the first two.
  GetCRC(request.data() + 3, 0);
  GetCRC(request.data(), 3);
  (void)SendDataToPort(request.data(), 0, port);
  (void)SendDataToPort(request.data(), static_cast<unsigned>(request.size()), port);
  std::vector<unsigned char> buffer(6000);
  int length = 0;
  if (GetDataFromPort(buffer.data(), &length, port) != ResultOk) return;
  if (length < 0 || length > 6000) __builtin_trap();
  std::vector<unsigned char> reply(buffer.begin(), buffer.begin() + length);
  reply.resize(reply.size() + 2);
  (void)CheckCRC(reply.data(), length);
}

// One command more times than a USB device has request records: on a
// driver that hangs, each request that never ends keeps its record, and
// the call after the last says so in its result.
QUORLIN_FUZZ_CASE(0x07, more_commands_than_records, GetReaderInformation, GetResultText) {
  for (int call = 0; call <= quorlin::platform::kUsbRecords; ++call) {
    unsigned char address = 0;
    std::vector<unsigned char> info(12);
    const int result =
        GetReaderInformation(&address, &info[0], &info[2], &info[3], &info[4], &info[5], &info[6],
                             &info[7], &info[8], &info[9], &info[10], &info[11], port);
    if (GetResultText(result) == nullptr) __builtin_trap();
  }
}

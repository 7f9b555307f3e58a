// Module-wide calls: the version, the result and tag-error texts of what a
// reply gave, and the exported class.
#include <climits>
#include <cstring>
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"

namespace {

// Reads every byte of a text, so that one not terminated shows under ASan.
std::size_t read_text(const char* text) {
  return text == nullptr ? 0 : std::strlen(text);
}

}  // namespace

QUORLIN_FUZZ_CASE(0xC8, texts_of_a_reply, GetLibraryVersion, GetResultText, GetTagErrorText,
                  ReadData_G2) {
  unsigned char address = 0;
  unsigned char epc[12] = {};
  unsigned char password[4] = {};
  std::vector<unsigned char> data(250);
  int tag_error = 0;
  const int result = ReadData_G2(&address, epc, 6, 3, 0, 4, password, 0, epc, 0, epc, data.data(),
                                 &tag_error, port);
  std::size_t total = read_text(GetLibraryVersion());
  total += read_text(GetResultText(result)) + read_text(GetTagErrorText(tag_error));
  // A tag error taken from the reply's bytes, whatever they hold.
  total += read_text(GetTagErrorText(data[0])) + read_text(GetResultText(data[1] - 0x80));
  for (const int code : {INT_MIN, -1, 0x100, INT_MAX}) {
    total += read_text(GetResultText(code)) + read_text(GetTagErrorText(code));
  }
  if (total == 0) __builtin_trap();
}

QUORLIN_FUZZ_CASE(0xC9, exported_class, CQuorlin::CQuorlin, CQuorlin::operator=) {
  CQuorlin first;
  CQuorlin second;
  second = first;
  (void)port;
}

// Null pointers where a caller may pass them by mistake: a required one
// refuses the call before anything is sent, an optional one is skipped
// whatever the reply carries.
QUORLIN_FUZZ_CASE(0xCB, null_pointers, GetReaderInformation, ReadData_G2, WriteData_G2,
                  Inventory_G2, SetMask, TransparentCMD, GetDataFromPort, GetCRC, CheckCRC) {
  unsigned char address = 0;
  unsigned char password[4] = {};
  std::vector<unsigned char> data(250);
  int tag_error = 0;
  (void)ReadData_G2(&address, nullptr, 6, 3, 0, 4, password, 0, nullptr, 0, nullptr, data.data(),
                    &tag_error, port);
  (void)ReadData_G2(&address, nullptr, 0xFF, 3, 0, 4, password, 1, nullptr, 16, nullptr,
                    data.data(), &tag_error, port);
  (void)WriteData_G2(&address, data.data(), 2, 0, 3, 0, nullptr, password, 0, nullptr, 0, nullptr,
                     &tag_error, port);
  (void)SetMask(&address, 1, nullptr, 12, nullptr, port);
  (void)TransparentCMD(&address, 0, 4, nullptr, nullptr, nullptr, port);
  (void)Inventory_G2(&address, 4, 0, 0, nullptr, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr,
                     nullptr, nullptr, nullptr, port);
  (void)GetDataFromPort(nullptr, nullptr, port);
  GetCRC(nullptr, 3);
  (void)CheckCRC(nullptr, 3);
  (void)GetReaderInformation(&address, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                             nullptr, nullptr, nullptr, nullptr, nullptr, port);
  // Last, so that the reply reaches it: the optional tag error left out.
  unsigned char epc[12] = {};
  (void)ReadData_G2(&address, epc, 6, 3, 0, 4, password, 0, epc, 0, epc, data.data(), nullptr,
                    port);
}

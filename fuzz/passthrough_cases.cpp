// AT-mode commands and both end rules of the AT receive under any bytes,
// up to and past its 8400-byte area.
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"
#include "link/module_state.h"

namespace {

unsigned char line[250] = {'A', 'T', '\r', '\n'};

void receive_with_rule(std::int32_t rule, int port) {
  quorlin::exchange_state().ATReceiveMode = rule;
  std::vector<unsigned char> buffer(256);
  int length = 0;
  (void)ATGetDataFromPort(buffer.data(), &length, port);
}

}  // namespace

QUORLIN_FUZZ_CASE(0x80, at_change_mode, ChangeATMode) {
  unsigned char address = 0;
  (void)ChangeATMode(&address, 1, port);
}

QUORLIN_FUZZ_CASE(0x81, at_transparent, TransparentCMD) {
  unsigned char address = 0;
  std::vector<unsigned char> length(1);
  std::vector<unsigned char> data(250);
  (void)TransparentCMD(&address, 0, 4, line, length.data(), data.data(), port);
}

QUORLIN_FUZZ_RECEIVE_CASE(0x82, at_receive_status_only, ATGetDataFromPort) {
  receive_with_rule(1, port);
}

QUORLIN_FUZZ_RECEIVE_CASE(0x83, at_receive_status_zero_frame, ATGetDataFromPort) {
  receive_with_rule(2, port);
}

// Before any AT command has chosen an end rule: no end is recognised.
QUORLIN_FUZZ_RECEIVE_CASE(0x84, at_receive_before_any_rule, ATGetDataFromPort) {
  std::vector<unsigned char> buffer(256);
  int length = 0;
  (void)ATGetDataFromPort(buffer.data(), &length, port);
}

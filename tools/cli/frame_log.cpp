/*
 * Registers one callback with the library, which notes overflows in a file-wide state and, when
 * printing is on, writes each traced frame as a line on stderr. Callers ask about that state after
 * a failed call, and the answer holds only until the next request goes out. Formatting is kept
 * apart in describe_frame, which does not touch the state.
 */
#include "tools/cli/frame_log.h"

#include <cstdio>

#include "api/quorlin.h"
#include "tools/cli/port_index.h"
#include "tools/common/utc_time.h"

namespace quorlin::cli {
namespace {

// The library masks secrets as 0x00 and says so.
constexpr char kMaskedNote[] = " (secrets masked)";

struct LogState {
  bool print = false;
  bool overflowed = false;
};
LogState state;

std::string port_name(int port_index) {
  // Port numbers rise from serial through USB to TCP, so the order of these tests matters.
  if (port_index <= kLastSerialIndex) return "COM" + std::to_string(port_index);
  if (port_index <= kLastUsbIndex) return "USB" + std::to_string(port_index);
  return "TCP" + std::to_string(port_index);
}

const char* arrow(int direction) {
  switch (direction) {
    case TraceSent:
      return ">";
    case TraceReceived:
      return "<";
    case TraceTimedOut:
      return "< (timed out)";
    case TraceOverflow:
      return "< (outgrew 6000 bytes)";
    default:
      return "?";
  }
}

void on_frame(void*, int port_index, int direction, const unsigned char* bytes, int length) {
  // The flag is kept ahead of the print test, so it works without --trace; a sent frame clears it.
  if (direction == TraceSent) state.overflowed = false;
  if (direction == TraceOverflow) state.overflowed = true;
  if (!state.print) return;
  const std::string line =
      describe_frame(port_index, direction, bytes, length, FrameTraceMasked() == 1);
  std::fprintf(stderr, "%s %s\n", tools::utc_now_text().c_str(), line.c_str());
}

}  // namespace

std::string describe_frame(int port_index, int direction, const std::uint8_t* bytes, int length,
                           bool masked) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // A negative length counts as no bytes.
  const auto size = static_cast<std::size_t>(length > 0 ? length : 0);
  std::string line = port_name(port_index) + " " + arrow(direction);
  for (std::size_t i = 0; i < size; ++i) {
    line += ' ';
    line += kDigits[bytes[i] >> 4];
    line += kDigits[bytes[i] & 0x0F];
  }
  if (masked) line += kMaskedNote;
  return line;
}

void install_frame_log(bool print) {
  state.print = print;
  (void)SetFrameTrace(on_frame, nullptr);
}

bool last_receive_overflowed() {
  return state.overflowed;
}

}  // namespace quorlin::cli

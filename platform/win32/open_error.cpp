// Why an open failed, on Windows: the GetLastError or WSAGetLastError code
// of the failed call, and the system's message for it.
#include <windows.h>

#include "platform/win32/open_error.h"

namespace quorlin::platform {
namespace {

thread_local int open_error = 0;

}  // namespace

void note_open_error(unsigned long number) {
  open_error = static_cast<int>(number);
}

int last_open_error() {
  return open_error;
}

void system_error_text(int number, char* out, std::size_t size) {
  const DWORD length =
      FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     static_cast<DWORD>(number), 0, out, static_cast<DWORD>(size), nullptr);
  std::size_t end = length < size ? length : 0;
  // The system's messages end in a line break.
  while (end > 0 && (out[end - 1] == '\n' || out[end - 1] == '\r' || out[end - 1] == ' ')) --end;
  if (end == 0) {
    wsprintfA(out, size >= 24 ? "error %d" : "", number);
    return;
  }
  out[end] = '\0';
}

}  // namespace quorlin::platform

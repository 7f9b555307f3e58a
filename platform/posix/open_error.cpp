// Why an open failed, on POSIX systems: the errno of the failed call.
#include <cstring>

#include "platform/posix/open_error.h"

namespace quorlin::platform {
namespace {

thread_local int open_error = 0;

}  // namespace

void note_open_error(int number) {
  open_error = number;
}

int last_open_error() {
  return open_error;
}

void system_error_text(int number, char* out, std::size_t size) {
  // The GNU strerror_r may return a static text instead of filling out.
  char room[256];
  const char* text = strerror_r(number, room, sizeof room);
  std::size_t length = std::strlen(text);
  if (length >= size) length = size - 1;
  std::memcpy(out, text, length);
  out[length] = '\0';
}

}  // namespace quorlin::platform

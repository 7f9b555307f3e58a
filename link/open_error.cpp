// GetLastOpenError and the per-thread record behind it.
#include "link/open_error.h"

#include "api/quorlin.h"
#include "platform/platform.h"

namespace quorlin {
namespace {

struct OpenError {
  bool failed = false;
  int system_error = 0;  // 0 with failed: no reader answered
};

// Per thread, so that opens on different threads each keep their own cause.
thread_local OpenError last_open;

constexpr char kNoAnswer[] = "the link opened but no reader answered";

void copy_text(const char* from, char* out, int size) {
  int at = 0;
  for (; at + 1 < size && from[at] != '\0'; ++at) out[at] = from[at];
  out[at] = '\0';
}

}  // namespace

void open_started() {
  last_open = {};
}

void open_failed_in_system() {
  last_open = {true, platform::last_open_error()};
}

void open_found_no_answer() {
  last_open = {true, 0};
}

}  // namespace quorlin

int GetLastOpenError(int* systemError, char* text, int textSize) {
  using namespace quorlin;
  const OpenError record = last_open;
  if (systemError != nullptr) *systemError = record.failed ? record.system_error : 0;
  if (text != nullptr && textSize > 0) {
    if (!record.failed) {
      text[0] = '\0';
    } else if (record.system_error == 0) {
      copy_text(kNoAnswer, text, textSize);
    } else {
      platform::system_error_text(record.system_error, text, static_cast<std::size_t>(textSize));
    }
  }
  return record.failed ? ResultCommError : ResultOk;
}

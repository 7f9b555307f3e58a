// The millisecond tick and the pause.
#include <windows.h>

#include "platform/platform.h"

namespace quorlin::platform {

std::uint32_t tick_ms() {
  return GetTickCount();
}
void pause_ms(std::uint32_t ms) {
  Sleep(ms);
}

}  // namespace quorlin::platform

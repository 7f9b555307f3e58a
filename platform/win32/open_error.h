// Where the Win32 open steps leave the error code of a failed call.
#ifndef QUORLIN_PLATFORM_WIN32_OPEN_ERROR_H_
#define QUORLIN_PLATFORM_WIN32_OPEN_ERROR_H_

#include "platform/platform.h"

namespace quorlin::platform {

void note_open_error(unsigned long number);

}  // namespace quorlin::platform

#endif  // QUORLIN_PLATFORM_WIN32_OPEN_ERROR_H_

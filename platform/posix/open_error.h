// Where the POSIX open steps leave the errno of a failed call.
#ifndef QUORLIN_PLATFORM_POSIX_OPEN_ERROR_H_
#define QUORLIN_PLATFORM_POSIX_OPEN_ERROR_H_

#include "platform/platform.h"

namespace quorlin::platform {

void note_open_error(int number);

}  // namespace quorlin::platform

#endif  // QUORLIN_PLATFORM_POSIX_OPEN_ERROR_H_

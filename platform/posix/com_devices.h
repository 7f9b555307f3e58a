// The mapping from COM numbers to device paths on POSIX systems.
#ifndef QUORLIN_PLATFORM_POSIX_COM_DEVICES_H_
#define QUORLIN_PLATFORM_POSIX_COM_DEVICES_H_

#include <string>

namespace quorlin::platform {

// The device that COM com_number opens: the mapped path, or /dev/ttyS{n-1}.
std::string com_device_path(int com_number);

}  // namespace quorlin::platform

#endif  // QUORLIN_PLATFORM_POSIX_COM_DEVICES_H_

// SetComPortDevice: applications on POSIX systems name the device behind
// each COM number, since there is no COM namespace.
#include "platform/posix/com_devices.h"

#include <climits>
#include <cstring>

#include "api/quorlin.h"

namespace quorlin::platform {
namespace {

constexpr int kFirstCom = 1;
constexpr int kLastCom = 255;

// Mapped paths by COM number; an empty entry keeps the default.
std::string& mapped_path(int com_number) {
  static std::string paths[kLastCom + 1];
  return paths[com_number];
}

}  // namespace

std::string com_device_path(int com_number) {
  if (com_number < kFirstCom || com_number > kLastCom) return {};
  const std::string& mapped = mapped_path(com_number);
  if (!mapped.empty()) return mapped;
  return "/dev/ttyS" + std::to_string(com_number - 1);
}

}  // namespace quorlin::platform

int SetComPortDevice(int comNumber, const char* devicePath) {
  using quorlin::platform::kFirstCom;
  using quorlin::platform::kLastCom;
  if (comNumber < kFirstCom || comNumber > kLastCom) return ResultPortInvalid;
  const std::size_t length = devicePath == nullptr ? 0 : std::strlen(devicePath);
  // PATH_MAX counts the terminating NUL.
  if (length >= PATH_MAX) return ResultParameterError;
  quorlin::platform::mapped_path(comNumber).assign(devicePath == nullptr ? "" : devicePath);
  return ResultOk;
}

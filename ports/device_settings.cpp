// Where devices are, on systems that name them by path: the device behind
// each COM number, and the folder of the reader USB driver's sockets. Built
// into the POSIX library only.
#include <cstring>
#include <string>

#include "api/quorlin.h"
#include "link/locks.h"
#include "link/module_state.h"

namespace {

// The length of a C string, 0 for a null pointer.
std::size_t length_of(const char* text) {
  return text == nullptr ? 0 : std::strlen(text);
}

// A null or empty text restores the default.
void store(std::string& setting, const char* text, std::size_t length) {
  if (length == 0) {
    setting.clear();
  } else {
    setting.assign(text, length);
  }
}

}  // namespace

int SetComPortDevice(int comNumber, const char* devicePath) {
  using namespace quorlin;
  if (transport_of(comNumber) != Transport::kSerial) return ResultPortInvalid;
  const std::size_t length = length_of(devicePath);
  if (length > platform::device_path_limit()) return ResultParameterError;
  const TableLock table;
  store(Module.com_device_path[static_cast<std::size_t>(comNumber)], devicePath, length);
  return ResultOk;
}

int SetUsbDriverDirectory(const char* path) {
  using namespace quorlin;
  const std::size_t length = length_of(path);
  if (length > platform::usb_driver_directory_limit()) return ResultParameterError;
  const TableLock table;
  store(Module.usb_driver_directory, path, length);
  return ResultOk;
}

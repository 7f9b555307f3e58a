// Opening, configuring and closing host serial ports.
#include "link/serial_link.h"

#include "api/quorlin.h"
#include "link/frame_capture.h"
#include "link/locks.h"
#include "link/module_state.h"
#include "link/open_error.h"
#include "link/serial_settings.h"

namespace quorlin {
namespace {

// No bounds check: callers pass a COM number already known to be 1 to 255.
platform::Handle& handle_of(int com) {
  return Module.PortTable.handle[static_cast<std::size_t>(com)];
}
std::int32_t& flag_of(int com) {
  return Module.PortTable.open_flag[static_cast<std::size_t>(com)];
}

}  // namespace

void close_serial_entry(int com) {
  (void)platform::serial_close(handle_of(com));
  handle_of(com) = platform::kInvalidHandle;
}

// The time-outs are set only once the rate has been accepted; a false result can therefore leave
// the port partly configured.
bool configure_serial_port(platform::Handle port, std::uint32_t baud,
                           const platform::SerialTimeouts& timeouts) {
  return platform::serial_set_line(port, baud) && platform::serial_set_timeouts(port, timeouts);
}

}  // namespace quorlin

int OpenCom(int comNumber, unsigned char baudCode) {
  using namespace quorlin;
  // Checked before open_started, so an out-of-range number leaves the thread's earlier open record
  // as it was.
  if (transport_of(comNumber) != Transport::kSerial) return ResultPortInvalid;
  open_started();
  // Table lock first, then link lock, as in the two closes below; the opposite order could
  // deadlock against them.
  const TableLock table;
  const LinkLock link(comNumber);
  platform::Handle& entry = handle_of(comNumber);
  // A port opened before and never closed would hold the device; it is
  // closed first, so the device can be opened again and no handle leaks.
  if (entry != platform::kInvalidHandle) close_serial_entry(comNumber);
  entry =
      platform::serial_open(comNumber, Module.com_device_path[static_cast<std::size_t>(comNumber)]);
  if (entry == platform::kInvalidHandle) {
    open_failed_in_system();
    return ResultPortInvalid;
  }
  if (!configure_serial_port(entry, open_baud_rate(baudCode), kOpenTimeouts)) {
    // The OS error is read before the close, which could replace it with its own.
    open_failed_in_system();
    close_serial_entry(comNumber);
    return ResultCommError;
  }
  platform::serial_setup(entry, kDriverQueueSize, kDriverQueueSize);
  platform::serial_purge(entry, platform::kPurgeAll);
  const std::string& device = Module.com_device_path[static_cast<std::size_t>(comNumber)];
  // With comNumber 3, no device path and baudCode 6, the link is named "COM3" with "115200 baud".
  name_link(comNumber, device.empty() ? "COM" + std::to_string(comNumber) : device,
            std::to_string(open_baud_rate(baudCode)) + " baud");
  return ResultOk;
}

int CloseComPort(void) {
  using namespace quorlin;
  const TableLock table;
  for (int com = kFirstSerialIndex; com <= kLastSerialIndex; ++com) {
    // Taken afresh for each port and released at the end of each pass, so only one link is locked
    // at a time.
    const LinkLock link(com);
    if (handle_of(com) == platform::kInvalidHandle) continue;
    // A handle that the OS refuses to close stays in the table with its flag, so a later call can
    // try again; the result is still ResultOk.
    if (!platform::serial_close(handle_of(com))) continue;
    handle_of(com) = platform::kInvalidHandle;
    flag_of(com) = 0;
  }
  return ResultOk;
}

int CloseSpecComPort(int comNumber) {
  using namespace quorlin;
  if (transport_of(comNumber) != Transport::kSerial) return ResultPortInvalid;
  const TableLock table;
  const LinkLock link(comNumber);
  // Closing a port that is not open counts as success.
  if (handle_of(comNumber) == platform::kInvalidHandle) return ResultOk;
  // Unlike CloseComPort, a refused close is reported; handle and flag stay unchanged.
  if (!platform::serial_close(handle_of(comNumber))) return ResultCommError;
  flag_of(comNumber) = 0;
  handle_of(comNumber) = platform::kInvalidHandle;
  return ResultOk;
}

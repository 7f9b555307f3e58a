// Opening and closing readers on serial COM ports.
#include "api/quorlin.h"
#include "link/port_table.h"
#include "link/serial_settings.h"
#include "protocol/reader_probe.h"

namespace quorlin {
namespace {

constexpr int kOpenAttempts = 5;
// AutoOpenComPort looks at COM1 to this one.
constexpr int kAutoOpenLastCom = 12;

platform::Handle& handle_of(int com) {
  return PortTable.handle[static_cast<std::size_t>(com)];
}
std::int32_t& flag_of(int com) {
  return PortTable.open_flag[static_cast<std::size_t>(com)];
}

bool flagged_open(int com) {
  return transport_of(com) == Transport::kSerial && flag_of(com) != 0;
}

void close_entry(int com) {
  (void)platform::serial_close(handle_of(com));
  handle_of(com) = platform::kInvalidHandle;
}

bool open_with_retries(int com, std::uint8_t baud_code) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (OpenCom(com, baud_code) == ResultOk) return true;
  }
  return false;
}

// Opens and probes one port; the port is left closed when that fails.
int open_and_probe(int com, std::uint8_t* reader_address, std::uint8_t baud_code,
                   int* port_index_out) {
  if (!open_with_retries(com, baud_code)) {
    *port_index_out = -1;
    return ResultCommError;
  }
  if (!ReaderProbe(reader_address, com, kSerialProbeAttempts, port_index_out)) {
    close_entry(com);
    *port_index_out = -1;
    return ResultCommError;
  }
  flag_of(com) = 1;
  return ResultOk;
}

}  // namespace

bool configure_serial_port(platform::Handle port, std::uint32_t baud,
                           const platform::SerialTimeouts& timeouts) {
  return platform::serial_set_line(port, baud) && platform::serial_set_timeouts(port, timeouts);
}

}  // namespace quorlin

int OpenCom(int comNumber, unsigned char baudCode) {
  using namespace quorlin;
  if (transport_of(comNumber) != Transport::kSerial) return ResultPortInvalid;
  platform::Handle& entry = handle_of(comNumber);
  // A port opened before and never closed would hold the device; it is
  // closed first, so the device can be opened again and no handle leaks.
  if (entry != platform::kInvalidHandle) close_entry(comNumber);
  entry = platform::serial_open(comNumber);
  if (entry == platform::kInvalidHandle) return ResultPortInvalid;
  if (!configure_serial_port(entry, open_baud_rate(baudCode), kOpenTimeouts)) {
    close_entry(comNumber);
    return ResultCommError;
  }
  platform::serial_setup(entry, kDriverQueueSize, kDriverQueueSize);
  platform::serial_purge(entry, platform::kPurgeAll);
  return ResultOk;
}

int OpenComPort(int comNumber, unsigned char* ReaderAddress, unsigned char baudCode,
                int* portIndexOut) {
  if (quorlin::flagged_open(comNumber)) return ResultPortOpened;
  return quorlin::open_and_probe(comNumber, ReaderAddress, baudCode, portIndexOut);
}

int AutoOpenComPort(int* comNumberOut, unsigned char* ReaderAddress, unsigned char baudCode,
                    int* portIndexOut) {
  int result = ResultCommError;
  for (int com = quorlin::kFirstSerialIndex; com <= quorlin::kAutoOpenLastCom; ++com) {
    if (quorlin::flagged_open(com)) {
      result = ResultPortOpened;
      continue;
    }
    result = quorlin::open_and_probe(com, ReaderAddress, baudCode, portIndexOut);
    if (result == ResultOk) {
      *comNumberOut = com;
      return ResultOk;
    }
  }
  *portIndexOut = -1;
  *comNumberOut = -1;
  return result;
}

int CloseComPort(void) {
  using namespace quorlin;
  for (int com = kFirstSerialIndex; com <= kLastSerialIndex; ++com) {
    if (handle_of(com) == platform::kInvalidHandle) continue;
    if (!platform::serial_close(handle_of(com))) continue;
    handle_of(com) = platform::kInvalidHandle;
    flag_of(com) = 0;
  }
  return ResultOk;
}

int CloseSpecComPort(int comNumber) {
  using namespace quorlin;
  if (transport_of(comNumber) != Transport::kSerial) return ResultPortInvalid;
  if (handle_of(comNumber) == platform::kInvalidHandle) return ResultOk;
  if (!platform::serial_close(handle_of(comNumber))) return ResultCommError;
  flag_of(comNumber) = 0;
  handle_of(comNumber) = platform::kInvalidHandle;
  return ResultOk;
}

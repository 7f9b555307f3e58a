// Opening readers on serial COM ports: open the host port, then probe.
#include "api/quorlin.h"
#include "link/locks.h"
#include "link/module_state.h"
#include "link/open_error.h"
#include "link/serial_link.h"
#include "protocol/reader_probe.h"

namespace quorlin {
namespace {

constexpr int kOpenAttempts = 5;
// AutoOpenComPort looks at COM1 to this one.
constexpr int kAutoOpenLastCom = 12;

std::int32_t& flag_of(int com) {
  return Module.PortTable.open_flag[static_cast<std::size_t>(com)];
}

// The transport test comes first so that a number that is no serial port never indexes the flag
// table.
bool flagged_open(int com) {
  return transport_of(com) == Transport::kSerial && flag_of(com) != 0;
}

// The first success ends the loop, and the attempts follow each other without a pause.
bool open_with_retries(int com, std::uint8_t baud_code) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    if (OpenCom(com, baud_code) == ResultOk) return true;
  }
  return false;
}

// Opens and probes one port; the port is left closed when that fails.
int open_and_probe(int com, std::uint8_t* reader_address, std::uint8_t baud_code,
                   int* port_index_out) {
  // Held from the open through the probe to the flag, so no other holder of this link's lock gets
  // in between. Both callers already hold the TableLock, so the order is table first, then link.
  const LinkLock link(com);
  if (!open_with_retries(com, baud_code)) {
    *port_index_out = -1;
    return ResultCommError;
  }
  if (!ReaderProbe(reader_address, com, kSerialProbeAttempts, port_index_out)) {
    // The host port did open, but no reader answered on it. The entry is closed again, so a later
    // attempt starts from a closed port.
    open_found_no_answer();
    close_serial_entry(com);
    *port_index_out = -1;
    return ResultCommError;
  }
  // Set only after the probe has succeeded, so a port that opened without an answering reader is
  // not flagged here.
  flag_of(com) = 1;
  return ResultOk;
}

}  // namespace
}  // namespace quorlin

int OpenComPort(int comNumber, unsigned char* ReaderAddress, unsigned char baudCode,
                int* portIndexOut) {
  if (ReaderAddress == nullptr || portIndexOut == nullptr) return ResultParameterError;
  quorlin::open_started();
  const quorlin::TableLock table;
  // A port that is already flagged is not opened or probed again, and the caller's outputs stay as
  // they were.
  if (quorlin::flagged_open(comNumber)) return ResultPortOpened;
  return quorlin::open_and_probe(comNumber, ReaderAddress, baudCode, portIndexOut);
}

// Walks the ports in ascending order and stops at the first one where a reader answers. The table
// lock is held for the whole walk, including the retries and probes of ports without a reader.
int AutoOpenComPort(int* comNumberOut, unsigned char* ReaderAddress, unsigned char baudCode,
                    int* portIndexOut) {
  if (comNumberOut == nullptr || ReaderAddress == nullptr || portIndexOut == nullptr) {
    return ResultParameterError;
  }
  quorlin::open_started();
  const quorlin::TableLock table;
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
  // This is the outcome of the last port looked at, not a summary. If COM3 was already open and
  // COM12 failed, the result is ResultCommError; if COM12 was the open one, it is
  // ResultPortOpened.
  return result;
}

// Serial ports through the Win32 communications API.
#include <windows.h>

#include "platform/platform.h"
#include "platform/win32/open_error.h"

namespace quorlin::platform {
namespace {

HANDLE as_handle(Handle port) {
  return reinterpret_cast<HANDLE>(port);
}

// Each requested action is mapped bit by bit, so the portable constants need not share the Win32
// values. Bits with no mapping here are dropped, and 0 gives 0.
DWORD purge_flags(unsigned actions) {
  DWORD flags = 0;
  if ((actions & kPurgeTxAbort) != 0) flags |= PURGE_TXABORT;
  if ((actions & kPurgeRxAbort) != 0) flags |= PURGE_RXABORT;
  if ((actions & kPurgeTxClear) != 0) flags |= PURGE_TXCLEAR;
  if ((actions & kPurgeRxClear) != 0) flags |= PURGE_RXCLEAR;
  return flags;
}

}  // namespace

// Windows names ports by number; no device path is ever set here.
Handle serial_open(int com_number, const std::string&) {
  // The same path form reaches ports above COM9.
  wchar_t path[32];
  // For com_number 12 this gives \\.\COM12. Even the longest int fits well within the 32
  // characters.
  wsprintfW(path, L"\\\\.\\COM%d", com_number);
  // Share mode 0 makes the open exclusive, so it fails while another handle to the port is open.
  // Without FILE_FLAG_OVERLAPPED the handle is synchronous, which is why the reads and writes
  // below pass no OVERLAPPED.
  const HANDLE port =
      CreateFileW(path, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (port == INVALID_HANDLE_VALUE) {
    note_open_error(GetLastError());
    return kInvalidHandle;
  }
  return reinterpret_cast<Handle>(port);
}

// The settings record is read, changed and written back in one call, so
// calls on different ports never share it.
bool serial_set_line(Handle port, std::uint32_t baud) {
  DCB settings{};
  settings.DCBlength = sizeof settings;
  GetCommState(as_handle(port), &settings);
  // A baud of 0 keeps the rate just read from the port. The format is set to 8 data bits, no
  // parity and one stop bit in either case.
  if (baud != 0) settings.BaudRate = baud;
  settings.ByteSize = 8;
  settings.Parity = NOPARITY;
  settings.StopBits = ONESTOPBIT;
  return SetCommState(as_handle(port), &settings) != 0;
}

// The total limit of a read is the multiplier times the bytes asked for, plus the constant: with 2
// and 50, a read of 10 bytes gets 70 ms. Writes follow the same sum.
bool serial_set_timeouts(Handle port, const SerialTimeouts& t) {
  COMMTIMEOUTS timeouts{};
  GetCommTimeouts(as_handle(port), &timeouts);
  timeouts.ReadIntervalTimeout = t.read_interval_ms;
  timeouts.ReadTotalTimeoutMultiplier = t.read_total_multiplier_ms;
  timeouts.ReadTotalTimeoutConstant = t.read_total_constant_ms;
  timeouts.WriteTotalTimeoutMultiplier = t.write_total_multiplier_ms;
  timeouts.WriteTotalTimeoutConstant = t.write_total_constant_ms;
  return SetCommTimeouts(as_handle(port), &timeouts) != 0;
}

void serial_setup(Handle port, std::uint32_t input_queue, std::uint32_t output_queue) {
  SetCommMask(as_handle(port), EV_RXCHAR);
  // The sizes are in bytes and are only a recommendation to the driver.
  SetupComm(as_handle(port), input_queue, output_queue);
}

void serial_purge(Handle port, unsigned actions) {
  PurgeComm(as_handle(port), purge_flags(actions));
}

bool serial_write(Handle port, const std::uint8_t* data, std::uint32_t length,
                  std::uint32_t* written) {
  DWORD count = 0;
  const BOOL ok = WriteFile(as_handle(port), data, length, &count, nullptr);
  *written = count;
  return ok != 0;
}

// A read that runs into its timeout still succeeds, with fewer bytes than max or none. True with
// *got at 0 therefore means that nothing arrived, not that the port failed.
bool serial_read(Handle port, std::uint8_t* data, std::uint32_t max, std::uint32_t* got) {
  DWORD count = 0;
  const BOOL ok = ReadFile(as_handle(port), data, max, &count, nullptr);
  *got = ok != 0 ? count : 0;
  return ok != 0;
}

bool serial_bytes_waiting(Handle port, std::uint32_t* count) {
  DWORD errors = 0;
  COMSTAT status{};
  *count = 0;
  // ClearCommError is called for the queue count in status. It also resets the port's error state,
  // and the error flags it returns are not passed on.
  if (ClearCommError(as_handle(port), &errors, &status) == 0) return false;
  *count = status.cbInQue;
  return true;
}

bool serial_close(Handle port) {
  return CloseHandle(as_handle(port)) != 0;
}

}  // namespace quorlin::platform

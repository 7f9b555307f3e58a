// The reader's USB driver through SetupAPI and overlapped DeviceIoControl.
#include <windows.h>
// windows.h first: setupapi.h builds on it.
#include <setupapi.h>

#include "platform/platform.h"

namespace quorlin::platform {
namespace {

// The device interface class under which the driver publishes each reader.
const GUID kReaderInterfaceGuid = {
    0x48C602D4, 0xC77E, 0x45B9, {0x81, 0x33, 0x20, 0xC9, 0x68, 0x3B, 0xD1, 0xA6}};

// The one overlapped-I/O record that every USB request shares.
OVERLAPPED transfer;

HANDLE as_handle(Handle device) {
  return reinterpret_cast<HANDLE>(device);
}

std::string to_utf8(const wchar_t* text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
  out.resize(out.size() - 1);
  return out;
}

std::wstring to_wide(const std::string& text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(size > 0 ? size : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), size);
  out.resize(out.size() - 1);
  return out;
}

// The device path of one member of the interface set, or empty.
std::string interface_path(HDEVINFO set, DWORD index) {
  SP_DEVICE_INTERFACE_DATA data{};
  data.cbSize = sizeof data;
  if (!SetupDiEnumDeviceInterfaces(set, nullptr, &kReaderInterfaceGuid, index, &data)) return {};
  DWORD size = 0;
  SetupDiGetDeviceInterfaceDetailW(set, &data, nullptr, 0, &size, nullptr);
  if (size == 0) return {};
  std::vector<std::uint8_t> record(size + 1, 0);
  auto* detail = reinterpret_cast<SP_DEVICE_INTERFACE_DETAIL_DATA_W*>(record.data());
  detail->cbSize = sizeof(SP_DEVICE_INTERFACE_DETAIL_DATA_W);
  if (!SetupDiGetDeviceInterfaceDetailW(set, &data, detail, size, nullptr, nullptr)) return {};
  return to_utf8(detail->DevicePath);
}

UsbOutcome finish(Handle device, HANDLE event, DWORD wait_ms, std::uint32_t* transferred) {
  const DWORD waited = WaitForSingleObject(event, wait_ms);
  DWORD count = 0;
  if (waited == WAIT_OBJECT_0) {
    GetOverlappedResult(as_handle(device), &transfer, &count, FALSE);
    *transferred = count;
    return UsbOutcome::kDone;
  }
  // The request must not complete later into buffers that are gone: cancel
  // it and let the cancellation finish before the record is reused.
  CancelIoEx(as_handle(device), &transfer);
  GetOverlappedResult(as_handle(device), &transfer, &count, TRUE);
  return waited == WAIT_TIMEOUT ? UsbOutcome::kTimedOut : UsbOutcome::kWaitFailed;
}

}  // namespace

// The driver publishes its readers under the interface class, not a folder.
bool usb_list_readers(std::vector<std::string>& paths, int max, const std::string&) {
  paths.clear();
  const HDEVINFO set = SetupDiGetClassDevsW(&kReaderInterfaceGuid, nullptr, nullptr,
                                            DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) return false;
  for (DWORD index = 0; index < static_cast<DWORD>(max); ++index) {
    std::string path = interface_path(set, index);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  SetupDiDestroyDeviceInfoList(set);
  return true;
}

Handle usb_open(const std::string& path) {
  const HANDLE device = CreateFileW(to_wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED, nullptr);
  return device == INVALID_HANDLE_VALUE ? kInvalidHandle : reinterpret_cast<Handle>(device);
}

UsbOutcome usb_control(Handle device, std::uint32_t code, const void* input,
                       std::uint32_t input_length, void* output, std::uint32_t output_length,
                       std::uint32_t* transferred, std::uint32_t wait_ms) {
  *transferred = 0;
  ZeroMemory(&transfer, sizeof transfer);
  const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ResetEvent(event);
  transfer.hEvent = event;
  DWORD count = 0;
  UsbOutcome outcome = UsbOutcome::kDone;
  if (DeviceIoControl(as_handle(device), code, const_cast<void*>(input), input_length, output,
                      output_length, &count, &transfer)) {
    *transferred = count;
  } else {
    const DWORD error = GetLastError();
    outcome = error != 0 && error != ERROR_IO_PENDING ? UsbOutcome::kRefused
                                                      : finish(device, event, wait_ms, transferred);
  }
  CloseHandle(event);
  return outcome;
}

void usb_flush(Handle device) {
  FlushFileBuffers(as_handle(device));
}

void usb_close(Handle device) {
  CloseHandle(as_handle(device));
}

}  // namespace quorlin::platform

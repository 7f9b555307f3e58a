// The reader's USB driver through SetupAPI and overlapped DeviceIoControl.
#include <windows.h>
// windows.h first: setupapi.h builds on it.
#include <setupapi.h>

#include <new>

#include "platform/platform.h"
#include "platform/usb_driver.h"
#include "platform/usb_requests.h"
#include "platform/win32/open_error.h"

namespace quorlin::platform {
namespace {

// The device interface class under which the driver publishes each reader.
const GUID kReaderInterfaceGuid = {
    0x48C602D4, 0xC77E, 0x45B9, {0x81, 0x33, 0x20, 0xC9, 0x68, 0x3B, 0xD1, 0xA6}};

// One overlapped request record: its OVERLAPPED, its event, and the output
// buffer that a late completion lands in.
struct Record {
  OVERLAPPED overlapped{};
  HANDLE event = nullptr;
  DWORD transferred = 0;
  std::uint8_t buffer[kUsbReadMax + sizeof(std::uint32_t)];
};

// An open reader: its device handle and its records. The handle points to it.
struct Device final : OverlappedIo {
  HANDLE handle = INVALID_HANDLE_VALUE;
  Record records[kUsbRecords];
  UsbRequests requests;

  Start start(int record, std::uint32_t code, const void* input, std::uint32_t input_length,
              std::uint32_t output_capacity) override {
    Record& r = records[record];
    ZeroMemory(&r.overlapped, sizeof r.overlapped);
    ResetEvent(r.event);
    r.overlapped.hEvent = r.event;
    r.transferred = 0;
    const DWORD capacity = output_capacity < sizeof r.buffer ? output_capacity : sizeof r.buffer;
    if (DeviceIoControl(handle, code, const_cast<void*>(input), input_length, r.buffer, capacity,
                        &r.transferred, &r.overlapped)) {
      return Start::kCompleted;
    }
    const DWORD error = GetLastError();
    return error != 0 && error != ERROR_IO_PENDING ? Start::kRefused : Start::kPending;
  }

  Wait wait(int record, std::uint32_t ms) override {
    Record& r = records[record];
    const DWORD waited = WaitForSingleObject(r.event, ms);
    if (waited == WAIT_OBJECT_0) {
      // A request that completed with an error has no output to hand over.
      if (!GetOverlappedResult(handle, &r.overlapped, &r.transferred, FALSE)) {
        r.transferred = 0;
        return Wait::kFailed;
      }
      return Wait::kCompleted;
    }
    return waited == WAIT_TIMEOUT ? Wait::kTimedOut : Wait::kFailed;
  }

  void cancel(int record) override { CancelIoEx(handle, &records[record].overlapped); }
  bool completed(int record) override {
    return HasOverlappedIoCompleted(&records[record].overlapped);
  }
  const std::uint8_t* output(int record) override { return records[record].buffer; }
  std::uint32_t transferred(int record) override { return records[record].transferred; }
};

Device& device_of(Handle device) {
  return *reinterpret_cast<Device*>(device);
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

}  // namespace

// The driver publishes its readers under the interface class, not a folder.
bool usb_list_readers(std::vector<std::string>& paths, int max, const std::string&) {
  paths.clear();
  const HDEVINFO set = SetupDiGetClassDevsW(&kReaderInterfaceGuid, nullptr, nullptr,
                                            DIGCF_PRESENT | DIGCF_DEVICEINTERFACE);
  if (set == INVALID_HANDLE_VALUE) {
    note_open_error(GetLastError());
    return false;
  }
  note_open_error(ERROR_DEV_NOT_EXIST);
  for (DWORD index = 0; index < static_cast<DWORD>(max); ++index) {
    std::string path = interface_path(set, index);
    if (!path.empty()) paths.push_back(std::move(path));
  }
  SetupDiDestroyDeviceInfoList(set);
  return true;
}

Handle usb_open(const std::string& path) {
  const HANDLE handle = CreateFileW(to_wide(path).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OVERLAPPED, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    note_open_error(GetLastError());
    return kInvalidHandle;
  }
  auto* device = new (std::nothrow) Device;
  if (device == nullptr) {
    CloseHandle(handle);
    return kInvalidHandle;
  }
  device->handle = handle;
  // Each record's event: manual reset, not signalled, unnamed. Without all
  // of them no request could be waited for: the open fails.
  for (Record& record : device->records) {
    record.event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (record.event != nullptr) continue;
    note_open_error(GetLastError());
    for (Record& made : device->records) {
      if (made.event != nullptr) CloseHandle(made.event);
    }
    CloseHandle(handle);
    delete device;
    return kInvalidHandle;
  }
  return reinterpret_cast<Handle>(device);
}

UsbOutcome usb_control(Handle device, std::uint32_t code, const void* input,
                       std::uint32_t input_length, void* output, std::uint32_t output_length,
                       std::uint32_t* transferred, std::uint32_t wait_ms) {
  Device& d = device_of(device);
  return d.requests.run(d, code, input, input_length, output, output_length, transferred, wait_ms);
}

void usb_flush(Handle device) {
  FlushFileBuffers(device_of(device).handle);
}

// Closing the handle cancels what is still pending. A record whose request
// has still not completed after its bounded wait may yet be written into,
// so its device is left in place rather than freed.
void usb_close(Handle device) {
  Device* d = &device_of(device);
  CancelIoEx(d->handle, nullptr);
  for (int record = 0; record < kUsbRecords; ++record) {
    if (!d->completed(record)) (void)d->wait(record, kUsbCancelWaitMs);
  }
  CloseHandle(d->handle);
  for (int record = 0; record < kUsbRecords; ++record) {
    if (!d->completed(record)) return;
  }
  for (Record& record : d->records) CloseHandle(record.event);
  delete d;
}

}  // namespace quorlin::platform

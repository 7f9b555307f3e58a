// Capture files: created with a protected DACL that lets only their owner
// in, written whole, and the wall clock.
#include <windows.h>
// sddl.h needs windows.h first.
#include <sddl.h>

#include "platform/platform.h"

namespace quorlin::platform {
namespace {

// Protected (no inherited entries), full access for the owner only.
constexpr char kOwnerOnly[] = "D:P(A;;FA;;;OW)";
// FILETIME counts 100-ns steps from 1601; these are the steps to 1970.
constexpr std::uint64_t kFileTimeTo1970 = 116444736000000000ull;

}  // namespace

File file_create_private(const std::string& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(kOwnerOnly, SDDL_REVISION_1,
                                                            &descriptor, nullptr)) {
    return kInvalidFile;
  }
  SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
  // A file that is there keeps its own DACL when it is overwritten: it is
  // removed first and a new one made.
  if (!DeleteFileA(path.c_str()) && GetLastError() != ERROR_FILE_NOT_FOUND) {
    LocalFree(descriptor);
    return kInvalidFile;
  }
  HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  LocalFree(descriptor);
  if (file == INVALID_HANDLE_VALUE) return kInvalidFile;
  return reinterpret_cast<File>(file);
}

bool file_write(File file, const std::uint8_t* bytes, std::size_t count) {
  if (file == kInvalidFile) return false;
  while (count != 0) {
    const DWORD chunk = count > 0x40000000u ? 0x40000000u : static_cast<DWORD>(count);
    DWORD written = 0;
    if (!WriteFile(reinterpret_cast<HANDLE>(file), bytes, chunk, &written, nullptr) ||
        written == 0) {
      return false;
    }
    bytes += written;
    count -= written;
  }
  return true;
}

void file_close(File file) {
  if (file != kInvalidFile) CloseHandle(reinterpret_cast<HANDLE>(file));
}

std::uint64_t wall_clock_us() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const std::uint64_t steps =
      (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return (steps - kFileTimeTo1970) / 10u;
}

}  // namespace quorlin::platform

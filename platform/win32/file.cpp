// Capture files: created with a protected DACL that lets only their owner
// in, written whole, and the wall clock.
#include <windows.h>
// sddl.h needs windows.h first.
#include <sddl.h>

#include <string>
#include <vector>

#include "platform/platform.h"

namespace quorlin::platform {
namespace {

// Protected (no inherited entries), full access for the owner only: the
// user that creates the file, or OWNER RIGHTS when the process's user
// cannot be read.
constexpr char kOwnerOnlyPrefix[] = "D:P(A;;FA;;;";
constexpr char kOwnerOnlySuffix[] = ")";
constexpr char kOwnerRights[] = "OW";
// FILETIME counts 100-ns steps from 1601; these are the steps to 1970.
constexpr std::uint64_t kFileTimeTo1970 = 116444736000000000ull;

// The string form of the process's user's SID, or OWNER RIGHTS.
std::string owner_sid() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return kOwnerRights;
  std::string text = kOwnerRights;
  DWORD size = 0;
  (void)GetTokenInformation(token, TokenUser, nullptr, 0, &size);
  std::vector<unsigned char> user(size);
  char* sid = nullptr;
  if (size != 0 && GetTokenInformation(token, TokenUser, user.data(), size, &size) &&
      ConvertSidToStringSidA(reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid, &sid)) {
    text = sid;
    LocalFree(sid);
  }
  CloseHandle(token);
  return text;
}

}  // namespace

File file_create_private(const std::string& path) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  const std::string owner_only = kOwnerOnlyPrefix + owner_sid() + kOwnerOnlySuffix;
  if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(owner_only.c_str(), SDDL_REVISION_1,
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

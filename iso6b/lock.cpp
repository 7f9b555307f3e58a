// ISO 18000-6B byte locks: locking a byte of the tag named by its UID, and
// asking whether a byte is locked.
#include "api/quorlin.h"
#include "iso6b/command_codes.h"
#include "iso6b/uid_command.h"

namespace quorlin::iso6b {
namespace {

// The lock writes the address back whatever the Status; the query only on
// success.
constexpr CommandRules kLock = form_a(iso6b::kCmdLock);
constexpr CommandRules kCheckLock = form_s(iso6b::kCmdCheckLock);
// The query's one data byte: the lock state, as the reader gives it.
constexpr std::size_t kLockStateByte = 0;

}  // namespace
}  // namespace quorlin::iso6b

int Lock_6B(unsigned char* ReaderAddress, unsigned char* uid, unsigned char address, int* tagError,
            int PortIndex) {
  using namespace quorlin;
  using namespace quorlin::iso6b;
  return run_uid_command(kLock, ReaderAddress, address, uid, {}, tagError, PortIndex);
}

int CheckLock_6B(unsigned char* ReaderAddress, unsigned char* uid, unsigned char address,
                 unsigned char* lockState, int* tagError, int PortIndex) {
  using namespace quorlin;
  using namespace quorlin::iso6b;
  return run_uid_command(kCheckLock, ReaderAddress, address, uid, {}, tagError, PortIndex,
                         {byte_to(lockState, kLockStateByte)});
}

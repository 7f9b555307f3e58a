// ISO 18000-6B tag memory: reading and writing bytes of the tag named by
// its UID. Both write the reply's address back whatever the Status.
#include "api/quorlin.h"
#include "iso6b/command_codes.h"
#include "iso6b/uid_command.h"

namespace quorlin::iso6b {
namespace {

constexpr CommandRules kReadData = form_a(iso6b::kCmdReadData);
constexpr CommandRules kWriteData = form_a(iso6b::kCmdWriteData);

}  // namespace
}  // namespace quorlin::iso6b

int ReadData_6B(unsigned char* ReaderAddress, unsigned char* uid, unsigned char startAddress,
                unsigned char byteCount, unsigned char* data, int* tagError, int PortIndex) {
  using namespace quorlin;
  using namespace quorlin::iso6b;
  // At most byteCount bytes, and only those the reply carries.
  return run_uid_command(kReadData, ReaderAddress, startAddress, uid, {byteCount}, tagError,
                         PortIndex, {bytes_to(data, 0, byteCount)});
}

int WriteData_6B(unsigned char* ReaderAddress, unsigned char* uid, unsigned char startAddress,
                 unsigned char* bytes, unsigned char byteCount, unsigned char* bytesWritten,
                 int* tagError, int PortIndex) {
  using namespace quorlin;
  using namespace quorlin::iso6b;
  // More than kMaxWriteBytes do not fit one request: the exchange refuses
  // them before anything is sent.
  if (bytesWritten == nullptr) return ResultParameterError;
  const int result = run_uid_command(kWriteData, ReaderAddress, startAddress, uid,
                                     {Field{bytes, byteCount}}, tagError, PortIndex);
  if (result == ResultOk) *bytesWritten = byteCount;
  return result;
}

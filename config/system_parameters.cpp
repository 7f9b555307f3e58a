// GetSystemParameter: thirteen outputs from one reply, in a short form and
// a long one told apart by the reply's Len byte alone.
#include "api/quorlin.h"
#include "config/settings_table.h"

namespace quorlin::config {
namespace {

// The short form's Len: data bytes 0 to 41 only.
constexpr std::uint8_t kShortFormLen = 0x2F;
// Where the outputs lie in the data bytes.
constexpr std::size_t kPairByte = 7;  // two bytes
constexpr std::size_t kSingleByteAfterPair = 9;
constexpr std::size_t kBlockByte = 10;
constexpr std::size_t kBlockSize = 32;
constexpr std::size_t kLongFormByte = 42;  // the three bytes of the long form

}  // namespace
}  // namespace quorlin::config

int GetSystemParameter(unsigned char* ReaderAddress, unsigned char* parameter0,
                       unsigned char* parameter1, unsigned char* parameter2,
                       unsigned char* parameter3, unsigned char* parameter4,
                       unsigned char* parameter5, unsigned char* parameter6, unsigned char* pair,
                       unsigned char* parameter9, unsigned char* block, unsigned char* longForm0,
                       unsigned char* longForm1, unsigned char* longForm2, int PortIndex) {
  using namespace quorlin;
  using namespace quorlin::config;
  const Outputs short_form = {byte_to(parameter0, 0),
                              byte_to(parameter1, 1),
                              byte_to(parameter2, 2),
                              byte_to(parameter3, 3),
                              byte_to(parameter4, 4),
                              byte_to(parameter5, 5),
                              byte_to(parameter6, 6),
                              bytes_to(pair, kPairByte, 2),
                              byte_to(parameter9, kSingleByteAfterPair),
                              bytes_to(block, kBlockByte, kBlockSize)};
  const Outputs long_form = {byte_to(longForm0, kLongFormByte),
                             byte_to(longForm1, kLongFormByte + 1),
                             byte_to(longForm2, kLongFormByte + 2)};
  // The reply chooses whether the long form is written: both are checked
  // before the send.
  if (!outputs_given(long_form)) return ResultParameterError;
  return run_with_fill(kGetSystemParameter, ReaderAddress, {}, PortIndex, nullptr, short_form,
                       [&](const frame::FrameView& reply) {
                         write_outputs(reply.data(), reply.data_length(), short_form);
                         if (reply.bytes()[frame::kLen] == kShortFormLen) {
                           *longForm0 = 0;
                           return;
                         }
                         write_outputs(reply.data(), reply.data_length(), long_form);
                       });
}

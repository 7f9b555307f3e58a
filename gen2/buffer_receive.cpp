// GetDataFromPort_buff and GetBufferDataFromPort.
#include "gen2/buffer_receive.h"

#include "api/quorlin.h"
#include "gen2/command_codes.h"

namespace quorlin::gen2 {
namespace {

// Only Status 1 ends the read. Status 3, or an error Status, does not count as an end here.
bool ends_buffer_read(std::uint8_t status) {
  return status == gen2::kStatusBufferLastFrame;
}

}  // namespace

// The transport is ignored because the end rule is the same on every link.
std::optional<frame::Bytes> buffer_read_end(const std::uint8_t* bytes, std::size_t count, Transport,
                                            std::size_t& resume) {
  return frames_end(bytes, count, resume, ends_buffer_read);
}

}  // namespace quorlin::gen2

int GetDataFromPort_buff(unsigned char* buffer, int* length, int PortIndex) {
  // Uses the policy that InventoryBuffer_G2 names in its rules, so both gather alike.
  return quorlin::gather_reply(quorlin::gen2::kBufferInventoryReceive, buffer, length, PortIndex);
}

int GetBufferDataFromPort(unsigned char* buffer, int* length, int PortIndex) {
  return quorlin::gather_reply(quorlin::gen2::kBufferReadReceive, buffer, length, PortIndex);
}

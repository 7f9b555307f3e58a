#include "gen2/inventory_receive.h"

#include "api/quorlin.h"
#include "gen2/command_codes.h"
#include "link/frame_buffers.h"
#include "link/receive.h"

namespace quorlin {
namespace {

constexpr std::uint32_t kTcpSilenceMs = 1500;
constexpr std::uint32_t kMarginMs = 5000;
constexpr std::uint32_t kTcpReadSize = 30000;

bool more_frames_follow(std::uint8_t status) {
  return status == gen2::kStatusMoreFrames || status == gen2::kStatusMoreFramesFull;
}

bool ends_inventory(std::uint8_t status) {
  return !more_frames_follow(status);
}

std::optional<ReplySpan> inventory_end(const std::uint8_t* bytes, std::size_t count, Transport) {
  return frames_end(bytes, count, ends_inventory);
}

TimeLimits inventory_limits(Transport transport) {
  return {transport == Transport::kTcp ? kTcpSilenceMs : kSilenceMs,
          2 * receive_time_unit_ms() + kMarginMs};
}

}  // namespace

const ReceivePolicy kInventoryReceive{
    .end_rule = inventory_end,
    .limits = inventory_limits,
    .serial_read_size = kSerialReadSize,
    .tcp_read_size = kTcpReadSize,
    .serial_pause_ms = 0,
    .capacity = kResponseFrameSize,
    .area = GatherArea::kResponseFrame,
};

}  // namespace quorlin

int GetInventoryDataFromPort1(unsigned char* buffer, int* length, int PortIndex) {
  return quorlin::gather_reply(quorlin::kInventoryReceive, buffer, length, PortIndex);
}

// GetDataFromPort: the generic single-frame receive.
#include "link/receive.h"

#include "api/quorlin.h"
#include "link/frame_buffers.h"

namespace quorlin {
namespace {

constexpr std::uint32_t kBaseMs = 1000;
constexpr std::uint32_t kMarginMs = 1000;
constexpr std::uint32_t kScanTimeUnitMs = 100;
constexpr std::uint32_t kTcpReadSize = 20000;

// 2000 ms, or 1000 ms + the scan time while an inventory runs.
TimeLimits generic_limits(Transport) {
  return {kSilenceMs, receive_time_unit_ms() + kMarginMs};
}

}  // namespace

std::uint32_t receive_time_unit_ms() {
  return InventoryWaitFlag != 0 ? std::uint32_t{InventoryScanTime} * kScanTimeUnitMs : kBaseMs;
}

const ReceivePolicy kGenericReceive{
    .end_rule = single_frame_end,
    .limits = generic_limits,
    .serial_read_size = kSerialReadSize,
    .tcp_read_size = kTcpReadSize,
    .serial_pause_ms = 0,
    .capacity = kResponseFrameSize,
    .area = GatherArea::kCallerBuffer,
};

}  // namespace quorlin

int GetDataFromPort(unsigned char* buffer, int* length, int PortIndex) {
  return quorlin::gather_reply(quorlin::kGenericReceive, buffer, length, PortIndex);
}

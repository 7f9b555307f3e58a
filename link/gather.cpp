// The gathering loop.
#include "link/gather.h"

#include <algorithm>
#include <cstring>

#include "api/quorlin.h"
#include "frame/layout.h"
#include "link/frame_trace.h"
#include "link/usb_read.h"
#include "platform/platform.h"

namespace quorlin {
namespace {

// A reply on a serial or USB link has a first byte above this.
constexpr std::uint8_t kMinSerialLenByte = 3;
// One wait for a socket to become readable.
constexpr std::uint32_t kTcpReadableWaitMs = 1000;
// The time unit when no inventory runs, and the scan time's unit.
constexpr std::uint32_t kBaseUnitMs = 1000;
constexpr std::uint32_t kScanTimeUnitMs = 100;

// Every read lands in the scratch area first; none may ask for more.
static_assert(platform::kUsbReadMax <= kReceiveScratchSize);
std::uint32_t read_size(std::uint32_t wanted) {
  return std::min<std::uint32_t>(wanted, sizeof Module.ReceiveScratch);
}

bool handle_missing(Transport transport, int port_index) {
  if (transport == Transport::kNone) return true;
  if (transport == Transport::kTcp) return false;
  return Module.PortTable.handle[static_cast<std::size_t>(port_index)] == platform::kInvalidHandle;
}

// One read attempt into the scratch area; the number of bytes it brought.
std::uint32_t read_once(const ReceivePolicy& policy, Transport transport, int port_index) {
  const auto index = static_cast<std::size_t>(port_index);
  std::uint8_t* const scratch = Module.ReceiveScratch;
  std::uint32_t got = 0;
  switch (transport) {
    case Transport::kSerial:
      if (!platform::serial_read(Module.PortTable.handle[index], scratch,
                                 read_size(policy.serial_read_size), &got)) {
        got = 0;
      }
      return got;
    case Transport::kUsb:
      return ReadUsbData(scratch, &got, port_index) == 0 ? got : 0;
    case Transport::kTcp: {
      const platform::Socket socket = Module.PortTable.socket[index];
      if (platform::tcp_wait_readable(socket, kTcpReadableWaitMs) != platform::Wait::kReady) {
        return 0;
      }
      const int n = platform::tcp_recv(socket, scratch, read_size(policy.tcp_read_size));
      return n > 0 ? static_cast<std::uint32_t>(n) : 0;
    }
    case Transport::kNone:
      break;
  }
  return 0;
}

// The receive time unit: the reader's scan time while an inventory runs.
std::uint32_t time_unit_ms() {
  return Module.InventoryWaitFlag != 0 ? std::uint32_t{Module.InventoryScanTime} * kScanTimeUnitMs
                                       : kBaseUnitMs;
}

bool out_of_time(const TimeLimits& limits, std::uint32_t elapsed, std::size_t gathered) {
  if (gathered == 0 && elapsed > limits.silence_ms) return true;
  const std::uint32_t total = limits.units * time_unit_ms() + limits.margin_ms;
  if (elapsed > total) return true;
  return limits.inclusive && elapsed >= total;
}

const TimeLimits& limits_for(const ReceivePolicy& policy, Transport transport) {
  if (transport == Transport::kTcp && policy.tcp_limits) return *policy.tcp_limits;
  return policy.limits;
}

}  // namespace

int gather_reply(const ReceivePolicy& policy, std::uint8_t* destination, std::int32_t* length,
                 int port_index) {
  const Transport transport = transport_of(port_index);
  const bool tcp = transport == Transport::kTcp;
  *length = 0;
  if (tcp) Module.ResponseLength = 0;
  if (handle_missing(transport, port_index)) return ResultPortInvalid;
  if (policy.serial_only && transport != Transport::kSerial) return ResultPortInvalid;

  std::int32_t own_count = 0;
  std::uint8_t* area = destination;
  std::int32_t* count = length;
  if (policy.area == GatherArea::kOwnArea) {
    area = policy.own_area;
    count = &own_count;
  } else if (tcp || policy.area == GatherArea::kResponseFrame) {
    area = Module.ResponseFrame;
    count = tcp ? &Module.ResponseLength : length;
  }

  const TimeLimits& limits = limits_for(policy, transport);
  const std::uint32_t start = platform::tick_ms();
  for (;;) {
    const std::uint32_t got = read_once(policy, transport, port_index);
    const auto gathered = static_cast<std::size_t>(*count);
    if (gathered + got > policy.capacity) {
      trace_frame(port_index, TraceOverflow, area, gathered);
      return ResultCommError;
    }
    std::memcpy(area + gathered, Module.ReceiveScratch, got);
    *count = static_cast<std::int32_t>(gathered + got);

    const auto reply = policy.end_rule(area, static_cast<std::size_t>(*count), transport);
    if (reply) {
      if (destination != area + reply->offset) {
        std::memmove(destination, area + reply->offset, reply->length);
      }
      *length = static_cast<std::int32_t>(reply->length);
      trace_frame(port_index, TraceReceived, destination, reply->length);
      return ResultOk;
    }
    if (transport == Transport::kSerial && policy.serial_pause_ms != 0) {
      platform::pause_ms(policy.serial_pause_ms);
    }
    const std::uint32_t elapsed = platform::tick_ms() - start;
    if (out_of_time(limits, elapsed, static_cast<std::size_t>(*count))) {
      trace_frame(port_index, TraceTimedOut, area, static_cast<std::size_t>(*count));
      return ResultCommError;
    }
  }
}

std::optional<ReplySpan> single_frame_end(const std::uint8_t* bytes, std::size_t count,
                                          Transport transport) {
  if (count == 0 || count != frame::frame_size(bytes[frame::kLen])) return std::nullopt;
  if (transport != Transport::kTcp && bytes[frame::kLen] <= kMinSerialLenByte) return std::nullopt;
  return ReplySpan{0, count};
}

std::optional<ReplySpan> frames_end(const std::uint8_t* bytes, std::size_t count,
                                    bool (*is_final_status)(std::uint8_t status)) {
  std::size_t start = 0;
  while (start < count) {
    const std::size_t end = start + frame::frame_size(bytes[start + frame::kLen]);
    if (end > count) return std::nullopt;  // this frame has not all come yet
    const bool has_status = start + frame::kStatus < end;
    if (end == count && has_status && is_final_status(bytes[start + frame::kStatus])) {
      return ReplySpan{0, count};
    }
    start = end;
  }
  return std::nullopt;
}

}  // namespace quorlin

// The gathering loop.
#include "link/gather.h"

#include <algorithm>
#include <cstring>

#include "api/quorlin.h"
#include "frame/layout.h"
#include "link/frame_trace.h"
#include "link/locks.h"
#include "link/transport.h"
#include "platform/platform.h"

namespace quorlin {
namespace {

// A reply on a serial or USB link has a first byte above this.
constexpr std::uint8_t kMinSerialLenByte = 3;
// The time unit when no inventory runs, and the scan time's unit.
constexpr std::uint32_t kBaseUnitMs = 1000;
constexpr std::uint32_t kScanTimeUnitMs = 100;

// Every read lands in the scratch area first; none may ask for more.
static_assert(platform::kUsbReadMax <= kReceiveScratchSize);

// The receive time unit: the link's scan time while an inventory runs.
std::uint32_t time_unit_ms(const ExchangeState& state, int port_index) {
  if (state.InventoryWaitFlag == 0) return kBaseUnitMs;
  return std::uint32_t{Module.InventoryScanTime[static_cast<std::size_t>(port_index)]} *
         kScanTimeUnitMs;
}

bool out_of_time(const TimeLimits& limits, std::uint32_t unit_ms, std::uint32_t elapsed,
                 std::size_t gathered) {
  if (gathered == 0 && elapsed > limits.silence_ms) return true;
  const std::uint32_t total = limits.units * unit_ms + limits.margin_ms;
  if (elapsed > total) return true;
  return limits.inclusive && elapsed >= total;
}

// After a pass that the link failed at once, the loop waits instead of
// spinning: up to the next moment the time rule could change the outcome,
// in slices short enough for a link that comes back.
constexpr std::uint32_t kFailedPassSliceMs = 20;

// Up to slice_ms, but never past lead_ms before the next moment the time
// rule could change the outcome.
std::uint32_t pause_within_limits(const TimeLimits& limits, std::uint32_t unit_ms,
                                  std::uint32_t elapsed, std::size_t gathered,
                                  std::uint32_t slice_ms, std::uint32_t lead_ms = 0) {
  const std::uint32_t total = limits.units * unit_ms + limits.margin_ms;
  std::uint32_t next = limits.inclusive ? total : total + 1;
  if (gathered == 0 && limits.silence_ms < next) next = limits.silence_ms + 1;
  const std::uint32_t until = next > lead_ms ? next - lead_ms : 0;
  return until > elapsed ? std::min(until - elapsed, slice_ms) : 0;
}

// A USB driver cannot be waited on for bytes, only asked how many it holds:
// after a query that found none the loop waits before the next, as a read
// on the other links waits for bytes, at once the first time (a reply is
// often just arriving), then 1 ms, then 2 ms between queries, so that a
// silent reader costs next to no CPU and a reply is seen within 2 ms. The
// last query before a time limit still runs in the millisecond before it,
// so that a reply that comes by then counts as it always has.
constexpr std::uint32_t kUsbIdleMostMs = 2;
constexpr std::uint32_t kUsbLastQueryLeadMs = 1;

std::uint32_t usb_idle_ms(std::uint32_t empty_queries) {
  return std::min(empty_queries - 1, kUsbIdleMostMs);
}

const TimeLimits& limits_for(const ReceivePolicy& policy, Transport transport) {
  if (transport == Transport::kTcp && policy.tcp_limits) return *policy.tcp_limits;
  return policy.limits;
}

}  // namespace

int gather_reply(const ReceivePolicy& policy, std::uint8_t* destination, std::int32_t* length,
                 int port_index) {
  return gather_reply(exchange_state(), policy, destination, length, port_index);
}

int gather_reply(ExchangeState& state, const ReceivePolicy& policy, std::uint8_t* destination,
                 std::int32_t* length, int port_index) {
  if (destination == nullptr || length == nullptr) return ResultParameterError;
  const LinkLock lock(state, port_index);
  const Transport transport = transport_of(port_index);
  const bool tcp = transport == Transport::kTcp;
  const LinkOps* link = link_of(port_index);
  *length = 0;
  if (tcp) state.ResponseLength = 0;
  if (link == nullptr || !link->can_receive(port_index)) return ResultPortInvalid;
  if (policy.serial_only && transport != Transport::kSerial) return ResultPortInvalid;

  std::int32_t own_count = 0;
  std::uint8_t* area = destination;
  std::int32_t* count = length;
  // The caller's buffer and ResponseFrame hold 6000 bytes.
  std::size_t capacity = std::min(policy.capacity, kResponseFrameSize);
  if (policy.area == GatherArea::kOwnArea) {
    area = state.own_receive_area;
    count = &own_count;
    capacity = std::min(policy.capacity, kOwnReceiveAreaSize);
  } else if (tcp || policy.area == GatherArea::kResponseFrame) {
    area = state.ResponseFrame;
    count = tcp ? &state.ResponseLength : length;
  }

  const TimeLimits& limits = limits_for(policy, transport);
  const std::uint32_t unit_ms = time_unit_ms(state, port_index);
  const std::uint32_t start = platform::tick_ms();
  std::size_t resume = 0;
  std::uint32_t empty_usb_queries = 0;
  for (;;) {
    const Pass pass = link->read_once(policy, port_index, state.receive_scratch);
    const std::uint32_t got = pass.got;
    const auto gathered = static_cast<std::size_t>(*count);
    // Bytes have come and a whole read brought no more: a read returns empty
    // only once its time-out has passed without a byte, so whatever was
    // coming has come.
    const bool quiet = got == 0 && !pass.failed && gathered != 0;
    if (gathered + got > capacity) {
      trace_frame(port_index, TraceOverflow, area, gathered);
      return ResultCommError;
    }
    std::memcpy(area + gathered, state.receive_scratch, got);
    *count = static_cast<std::int32_t>(gathered + got);
    mark_response_frame(state, area, gathered + got);

    auto reply = policy.end_rule(area, static_cast<std::size_t>(*count), transport, resume);
    if (!reply && quiet && policy.quiet_end_rule != nullptr) {
      reply = policy.quiet_end_rule(area, static_cast<std::size_t>(*count), transport, resume);
    }
    if (reply) {
      if (destination != reply->data()) {
        std::memmove(destination, reply->data(), reply->size());
        mark_response_frame(state, destination, reply->size());
      }
      *length = static_cast<std::int32_t>(reply->size());
      trace_frame(port_index, TraceReceived, destination, reply->size());
      return ResultOk;
    }
    if (transport == Transport::kSerial && policy.serial_pause_ms != 0) {
      platform::pause_ms(policy.serial_pause_ms);
    }
    const std::uint32_t elapsed = platform::tick_ms() - start;
    if (out_of_time(limits, unit_ms, elapsed, static_cast<std::size_t>(*count))) {
      trace_frame(port_index, TraceTimedOut, area, static_cast<std::size_t>(*count));
      return ResultCommError;
    }
    const auto now_gathered = static_cast<std::size_t>(*count);
    if (pass.failed) {
      platform::pause_ms(
          pause_within_limits(limits, unit_ms, elapsed, now_gathered, kFailedPassSliceMs));
    } else if (link->read_never_waits) {
      empty_usb_queries = got == 0 ? empty_usb_queries + 1 : 0;
      const std::uint32_t idle = empty_usb_queries == 0 ? 0 : usb_idle_ms(empty_usb_queries);
      if (idle != 0) {
        platform::pause_ms(
            pause_within_limits(limits, unit_ms, elapsed, now_gathered, idle, kUsbLastQueryLeadMs));
      }
    }
  }
}

std::optional<frame::Bytes> single_frame_end(const std::uint8_t* bytes, std::size_t count,
                                             Transport transport, std::size_t&) {
  const frame::Bytes gathered{bytes, count};
  const auto reply = frame::FrameView::at_start(gathered);
  if (!reply || reply->size() != count) return std::nullopt;
  if (transport != Transport::kTcp && bytes[frame::kLen] <= kMinSerialLenByte) return std::nullopt;
  return gathered;
}

std::optional<frame::Bytes> frames_end(const std::uint8_t* bytes, std::size_t count,
                                       std::size_t& resume,
                                       bool (*is_final_status)(std::uint8_t status)) {
  const frame::Bytes gathered{bytes, count};
  frame::FrameSplitter frames(gathered, resume);
  while (const auto reply_frame = frames.next()) {
    if (frames.at_end() && reply_frame->has_status() && is_final_status(reply_frame->status())) {
      return gathered;
    }
  }
  resume = frames.rest();
  return std::nullopt;
}

}  // namespace quorlin

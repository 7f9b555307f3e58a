// The one gathering loop under every receive routine.
//
// Each routine is a ReceivePolicy: its end rule, its time limits, its read
// sizes, its pause and its capacity. The loop reads the link of a PortIndex,
// appends what came, asks the end rule whether the reply is complete, and
// applies the time limits after every pass that did not complete it.
//
// The policy's defaults are the generic routine, GetDataFromPort; every
// other routine states only the fields in which it differs.
#ifndef QUORLIN_LINK_GATHER_H_
#define QUORLIN_LINK_GATHER_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "frame/frame_view.h"
#include "link/module_state.h"
#include "link/port_table.h"

namespace quorlin {

// The generic routine's reads: 100 bytes from a serial port, 20000 from a
// socket (a USB read takes whatever the driver holds).
inline constexpr std::uint32_t kSerialReadSize = 100;
inline constexpr std::uint32_t kTcpReadSize = 20000;
// Nothing at all for longer than this ends a generic receive.
inline constexpr std::uint32_t kSilenceMs = 1000;
// A silence limit that never ends a receive.
inline constexpr std::uint32_t kNoSilenceLimit = UINT32_MAX;

// How long a receive may take, in ms. The total limit is
// units x T + margin_ms, where T is the receive time unit: the reader's
// scan time (InventoryScanTime x 100 ms) while InventoryWaitFlag is set,
// otherwise 1000 ms.
struct TimeLimits {
  // Give up when more than this has passed and nothing has come.
  std::uint32_t silence_ms = kSilenceMs;
  std::uint32_t units = 1;
  std::uint32_t margin_ms = 1000;
  // Give up already when exactly the total has passed.
  bool inclusive = false;
};

// The reply once the gathered bytes hold it, as the part of them it
// covers, else nothing. It reads only
// the count bytes it is given. resume starts at 0 for each receive and is
// kept across its passes: a rule that walks frames keeps there where the
// first frame it has not yet seen whole begins, so that each pass walks
// only what is new.
using EndRule = std::optional<frame::Bytes> (*)(const std::uint8_t* bytes, std::size_t count,
                                                Transport transport, std::size_t& resume);

// Where a routine gathers, and so where the bytes stay when it fails.
enum class GatherArea {
  // Serial and USB into the caller's buffer; TCP into ResponseFrame, handed
  // to the caller's buffer when complete.
  kCallerBuffer,
  // Always into ResponseFrame, handed to the caller's buffer when complete.
  kResponseFrame,
  // Into the thread's own receive area (own_receive_area); only the reply is
  // handed over.
  kOwnArea,
};

// One exact frame: the count is its first byte plus 1, and on serial and
// USB links that first byte is above 3.
std::optional<frame::Bytes> single_frame_end(const std::uint8_t* bytes, std::size_t count,
                                             Transport transport, std::size_t& resume);

struct ReceivePolicy {
  EndRule end_rule = single_frame_end;
  // A rule asked only once the line has gone quiet, when end_rule has found
  // nothing: bytes have come, and a whole read after them brought none.
  EndRule quiet_end_rule = nullptr;
  // The limits on serial and USB links, and on TCP links when tcp_limits is
  // empty.
  TimeLimits limits{};
  std::optional<TimeLimits> tcp_limits{};
  std::uint32_t serial_read_size = kSerialReadSize;
  std::uint32_t tcp_read_size = kTcpReadSize;
  // After each serial pass that did not complete the reply.
  std::uint32_t serial_pause_ms = 0;
  // Most bytes one receive gathers.
  std::size_t capacity = kResponseFrameSize;
  GatherArea area = GatherArea::kCallerBuffer;
  // Any other link is refused with ResultPortInvalid.
  bool serial_only = false;
};

// GetDataFromPort: serial reads of 100 bytes, TCP receives of 20000, one
// exact frame, and 1000 ms of silence or the stretched limit at most.
inline constexpr ReceivePolicy kGenericReceive{};

// Reads one reply from the link of port_index into destination.
// ResultOk, ResultCommError or ResultPortInvalid.
[[nodiscard]] int gather_reply(const ReceivePolicy& policy, std::uint8_t* destination,
                               std::int32_t* length, int port_index);
// The same on the calling thread's exchange state.
[[nodiscard]] int gather_reply(ExchangeState& state, const ReceivePolicy& policy,
                               std::uint8_t* destination, std::int32_t* length, int port_index);

// Walks whole frames from resume on; the reply is complete when a whole
// frame ends exactly at the last gathered byte and its Status is final.
std::optional<frame::Bytes> frames_end(const std::uint8_t* bytes, std::size_t count,
                                       std::size_t& resume,
                                       bool (*is_final_status)(std::uint8_t status));

}  // namespace quorlin

#endif  // QUORLIN_LINK_GATHER_H_

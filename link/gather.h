// The one gathering loop under every receive routine.
//
// Each routine is a ReceivePolicy: its end rule, its time limits, its read
// sizes, its pause and its capacity. The loop reads the link of a PortIndex,
// appends what came, asks the end rule whether the reply is complete, and
// applies the time limits after every pass that did not complete it.
#ifndef QUORLIN_LINK_GATHER_H_
#define QUORLIN_LINK_GATHER_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "link/port_table.h"

namespace quorlin {

struct TimeLimits {
  // Give up when more than this has passed and nothing has come.
  std::uint32_t silence_ms;
  // Give up when more than this has passed in all.
  std::uint32_t total_ms;
  // Give up already when exactly total_ms have passed.
  bool total_inclusive = false;
};

// Where the end rule found the reply in the gathered bytes.
struct ReplySpan {
  std::size_t offset;
  std::size_t length;
};

// Where a routine gathers, and so where the bytes stay when it fails.
enum class GatherArea {
  // Serial and USB into the caller's buffer; TCP into ResponseFrame, handed
  // to the caller's buffer when complete.
  kCallerBuffer,
  // Always into ResponseFrame, handed to the caller's buffer when complete.
  kResponseFrame,
  // Into the routine's own area; only the reply is handed over.
  kOwnArea,
};

struct ReceivePolicy {
  // The reply once the gathered bytes hold it, else nothing. It reads only
  // the count bytes it is given.
  std::optional<ReplySpan> (*end_rule)(const std::uint8_t* bytes, std::size_t count,
                                       Transport transport);
  TimeLimits (*limits)(Transport transport);
  std::uint32_t serial_read_size;
  std::uint32_t tcp_read_size;
  std::uint32_t serial_pause_ms;  // after each serial pass that did not complete
  std::size_t capacity;           // most bytes one receive gathers
  GatherArea area;
  bool serial_only = false;
  // kOwnArea only: the area, at least capacity bytes.
  std::uint8_t* own_area = nullptr;
};

// Reads one reply from the link of port_index into destination.
// ResultOk, ResultCommError or ResultPortInvalid.
[[nodiscard]] int gather_reply(const ReceivePolicy& policy, std::uint8_t* destination,
                               std::int32_t* length, int port_index);

// End rules shared by several routines.

// One frame exactly: the count is its first byte plus 1, and on serial and
// USB links that first byte is above 3.
std::optional<ReplySpan> single_frame_end(const std::uint8_t* bytes, std::size_t count,
                                          Transport transport);

// Walks whole frames from the start; the reply is complete when a whole
// frame ends exactly at the last gathered byte and its Status is final.
std::optional<ReplySpan> frames_end(const std::uint8_t* bytes, std::size_t count,
                                    bool (*is_final_status)(std::uint8_t status));

}  // namespace quorlin

#endif  // QUORLIN_LINK_GATHER_H_

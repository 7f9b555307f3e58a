// ATGetDataFromPort's policy: the receive of the AT-mode commands.
//
// Behind the reader sits a module that may send text of its own, so the
// receive gathers everything that comes and finds the reply frame at its
// end, by the end rule that ATReceiveMode names.
#ifndef QUORLIN_PASSTHROUGH_AT_RECEIVE_H_
#define QUORLIN_PASSTHROUGH_AT_RECEIVE_H_

#include <cstddef>
#include <cstdint>
#include <optional>

#include "link/gather.h"
#include "link/module_state.h"

namespace quorlin::passthrough {

// Rule 1, status-only: the last 6 bytes, when the sixth from the end is 5
// (a frame of Len 5: Adr, command, Status, CRC).
std::optional<frame::Bytes> status_only_end(const std::uint8_t* bytes, std::size_t count);

// Rule 2, status-0 frame: a frame that ends the gathered bytes, found at a
// position whose byte counts exactly the bytes behind it. The earliest
// whose CRC holds and whose Status is 0; failing that, the earliest whose
// CRC holds with another Status, so that the reader's error is reported at
// once.
std::optional<frame::Bytes> status_zero_frame_end(const std::uint8_t* bytes, std::size_t count);

// Rule 2's last resort: the earliest such frame with Status 0 whatever its
// CRC (which the exchange then finds wrong). Text ahead of a reply often
// looks like that at a read boundary or a pause inside the reply frame, so
// it is asked only once the line has gone quiet.
std::optional<frame::Bytes> unchecked_status_zero_end(const std::uint8_t* bytes, std::size_t count);

// The end rule that ATReceiveMode names; any other value finds nothing.
std::optional<frame::Bytes> at_reply_end(const std::uint8_t* bytes, std::size_t count,
                                         Transport transport, std::size_t& resume);
// Rule 2's last resort under ATReceiveMode 2, else nothing.
std::optional<frame::Bytes> at_reply_quiet_end(const std::uint8_t* bytes, std::size_t count,
                                               Transport transport, std::size_t& resume);

// Differs from the generic receive in its end rules, its limits (7 s of
// silence, 10 s in all, the inventory flag playing no part), its serial
// links only, and its own 8400-byte area, of which only the reply is
// handed over.
inline constexpr ReceivePolicy kAtReceive{
    .end_rule = at_reply_end,
    .quiet_end_rule = at_reply_quiet_end,
    .limits = {.silence_ms = 7000, .units = 0, .margin_ms = 10000},
    .capacity = kOwnReceiveAreaSize,
    .area = GatherArea::kOwnArea,
    .serial_only = true,
};

}  // namespace quorlin::passthrough

#endif  // QUORLIN_PASSTHROUGH_AT_RECEIVE_H_

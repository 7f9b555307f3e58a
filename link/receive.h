// The generic receive policy, which other routines vary.
#ifndef QUORLIN_LINK_RECEIVE_H_
#define QUORLIN_LINK_RECEIVE_H_

#include "link/gather.h"

namespace quorlin {

// Most bytes one serial read takes, in every routine that reads 100 at a time.
inline constexpr std::uint32_t kSerialReadSize = 100;
// Nothing at all for this long ends a receive on serial and USB links.
inline constexpr std::uint32_t kSilenceMs = 1000;

// Serial reads of 100 bytes, TCP receives of 20000, one exact frame, and
// 1000 ms of silence or the stretched limit at most.
extern const ReceivePolicy kGenericReceive;

// The time unit of a receive: the reader's scan time (InventoryScanTime x
// 100 ms) while an inventory runs, otherwise 1000 ms.
std::uint32_t receive_time_unit_ms();

}  // namespace quorlin

#endif  // QUORLIN_LINK_RECEIVE_H_

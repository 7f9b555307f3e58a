// The capture file: every frame sent and every reply gathered, masked, as
// pcapng with one interface per link. The exchange only queues the blocks;
// a writer thread puts them on disk, so a slow disk never holds an exchange
// up. What the bounded queue cannot take is counted, and the count ends the
// file.
#ifndef QUORLIN_LINK_FRAME_CAPTURE_H_
#define QUORLIN_LINK_FRAME_CAPTURE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "api/quorlin.h"

namespace quorlin {

// Most bytes of blocks waiting for the writer, by default; a frame that
// would pass it is dropped and counted.
inline constexpr std::size_t kCaptureQueueLimit = 4u << 20;

// Sets that bound for the captures started after it (tests use a small one).
void set_capture_queue_limit(std::size_t bytes);

// Names a link for the captures: "COM3" or its device, "tcp:host:port",
// "usb:0", and a description ("57600 baud"). The open routines call it.
void name_link(int port_index, std::string name, std::string description);

// Queues one frame, already masked, for the capture.
void capture_frame(int port_index, QuorlinTraceDirection direction, const std::uint8_t* bytes,
                   std::size_t length, bool masked);

}  // namespace quorlin

#endif  // QUORLIN_LINK_FRAME_CAPTURE_H_

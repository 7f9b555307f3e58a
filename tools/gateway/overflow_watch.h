// Whether a worker's last receive outgrew the reply buffer: the library
// says so only through its frame trace, which the gateway installs for
// this. The trace reaches the callback on the thread of the call, so each
// worker thread keeps its own answer.
#ifndef QUORLIN_TOOLS_GATEWAY_OVERFLOW_WATCH_H_
#define QUORLIN_TOOLS_GATEWAY_OVERFLOW_WATCH_H_

namespace quorlin::gateway {

// Sets the library's frame trace; the first call only. Before a worker's
// first call into the library.
void install_overflow_watch();

// On this thread: whether the last receive since its last send overflowed.
bool last_receive_overflowed();

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_OVERFLOW_WATCH_H_

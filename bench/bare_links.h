// The same bytes as the library sends, exchanged without it: a raw pty, a
// plain loopback socket, and the USB driver stand-in's messages spoken by
// hand.
#ifndef QUORLIN_BENCH_BARE_LINKS_H_
#define QUORLIN_BENCH_BARE_LINKS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace quorlin::bench {

using Done = std::function<bool(const std::vector<std::uint8_t>&)>;

// A pty opened raw at 57600 baud, or -1.
int open_raw_pty(const std::string& path);

// A connection to a USB driver stand-in's reader socket, or -1.
int connect_usb(const std::string& path);

// Writes the frame through the driver, then queries and reads until done(bytes so far).
bool bare_usb_exchange(int fd, const std::vector<std::uint8_t>& request, const Done& done);

// Whole frames laid end to end, the last one with this Status.
bool frames_complete(const std::vector<std::uint8_t>& bytes, std::uint8_t last_status);

}  // namespace quorlin::bench

#endif  // QUORLIN_BENCH_BARE_LINKS_H_

// Timing and bare-link helpers shared by the benchmarks.
#ifndef QUORLIN_BENCH_BENCH_SUPPORT_H_
#define QUORLIN_BENCH_BENCH_SUPPORT_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace quorlin::bench {

// Median of rounds timings of once(), in microseconds; exits if one fails.
double median_us(int rounds, const std::function<bool()>& once);

// A plain TCP connection to 127.0.0.1:port, or -1.
int connect_loopback(int port);

// Writes request, then reads until done(bytes so far) holds.
bool bare_exchange(int fd, const std::vector<std::uint8_t>& request,
                   const std::function<bool(const std::vector<std::uint8_t>&)>& done);

}  // namespace quorlin::bench

#endif  // QUORLIN_BENCH_BENCH_SUPPORT_H_

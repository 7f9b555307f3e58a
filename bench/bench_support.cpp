/*
 * Shared pieces for benchmarks that time one exchange at a time. A caller opens a link once with
 * connect_loopback, then hands median_us a round that runs bare_exchange on that descriptor, so
 * connection setup stays out of the samples. The caller keeps ownership of the descriptor and
 * closes it.
 */
#include "bench/bench_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace quorlin::bench {

double median_us(int rounds, const std::function<bool()>& once) {
  std::vector<double> samples;
  for (int i = 0; i < rounds; ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!once()) {
      std::fprintf(stderr, "round %d failed\n", i);
      std::exit(1);
    }
    samples.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(samples.begin(), samples.end());
  // With an even count this is the upper of the two middle samples: 100 rounds give index 50, the
  // 51st smallest.
  return samples[samples.size() / 2];
}

int connect_loopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<std::uint16_t>(port));
  peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

bool bare_exchange(int fd, const std::vector<std::uint8_t>& request,
                   const std::function<bool(const std::vector<std::uint8_t>&)>& done) {
  if (write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size()))
    return false;
  std::vector<std::uint8_t> reply;
  std::uint8_t buffer[8192];
  // done is asked before the first read, so it must return false for an empty reply.
  while (!done(reply)) {
    pollfd entry{fd, POLLIN, 0};
    // The 2 s limit restarts with each chunk; it bounds the silence between reads, not the whole
    // reply.
    if (poll(&entry, 1, 2000) <= 0) return false;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) return false;
    reply.insert(reply.end(), buffer, buffer + n);
  }
  return true;
}

}  // namespace quorlin::bench

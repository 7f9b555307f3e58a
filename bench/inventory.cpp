// An inventory of 200 simulated tags over TCP loopback: tags per second, and
// the library's time beside the bare transfer of the same bytes.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "bench/bench_support.h"
#include "frame/crc16.h"
#include "tools/sim/sim_server.h"

namespace {

// Times one 200-tag inventory two ways against a single in-process simulator: first through
// Inventory_G2, then as a hand-built request whose raw reply is gathered until its last frame is
// whole. The two run one after the other, each on its own connection, and their medians give the
// rates and the ratio.
constexpr int kTags = 200;
// The reply's last frame carries Status 1.
constexpr std::uint8_t kLastFrame = 1;

std::vector<std::uint8_t> inventory_request() {
  // The first byte counts the bytes after itself: 6 here, for 7 in all. The CRC covers the first
  // five and fills the last two.
  std::vector<std::uint8_t> frame{0x06, 0x00, 0x01, 0x04, 0x00, 0, 0};
  quorlin::store_crc(frame.data() + 5, quorlin::crc16(frame.data(), 5));
  return frame;
}

// Whole frames laid end to end, the last with Status 1.
bool inventory_complete(const std::vector<std::uint8_t>& bytes) {
  std::size_t at = 0;
  // A frame cut short by the transfer fails this test, so the answer is false until its remaining
  // bytes arrive.
  while (at < bytes.size() && at + bytes[at] + 1u <= bytes.size()) {
    const std::size_t end = at + bytes[at] + 1u;
    if (end == bytes.size() && bytes[at + 3] == kLastFrame) return true;
    at = end;
  }
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
  quorlin::sim::ReaderConfig config;
  config.frame_gap_ms = 0;
  quorlin::sim::ReaderModel model(config, quorlin::sim::TagField::generated(kTags));
  quorlin::sim::ServerOptions options;
  // Port 0 lets the system pick a free one, so tcp_port() is asked only after launch.
  options.tcp = 0;
  quorlin::sim::SimServer server(model, options);
  std::string error;
  if (!server.launch(&error)) {
    std::fprintf(stderr, "simulator: %s\n", error.c_str());
    return 1;
  }

  unsigned char address = 0x00;
  int index = 0;
  if (OpenNetPort(server.tcp_port(), "127.0.0.1", &address, &index) != ResultOk) return 1;
  std::vector<unsigned char> records(6000);
  const double library = quorlin::bench::median_us(rounds, [&] {
    unsigned char none[2] = {0, 0};
    unsigned char first = 0;
    int bytes = 0;
    int tags = 0;
    const int result = Inventory_G2(&address, 0x04, 0x00, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0,
                                    records.data(), &first, &bytes, &tags, index);
    // A full inventory ends in Status 1, not ResultOk.
    return result == kLastFrame && tags == kTags;
  });
  (void)CloseNetPort(index);

  const int fd = quorlin::bench::connect_loopback(server.tcp_port());
  const std::vector<std::uint8_t> request = inventory_request();
  const double bare = quorlin::bench::median_us(
      rounds, [&] { return quorlin::bench::bare_exchange(fd, request, inventory_complete); });

  std::printf("inventory of %d tags over TCP loopback, median of %d rounds\n", kTags, rounds);
  // Microseconds to a rate: 200 tags in 20000 us make 10000 tags/s.
  std::printf("library %9.1f us  (%.0f tags/s)\n", library, kTags * 1e6 / library);
  std::printf("bare    %9.1f us  (%.0f tags/s)\n", bare, kTags * 1e6 / bare);
  std::printf("ratio   %9.2f\n", library / bare);
  server.stop();
  server.join();
  return 0;
}

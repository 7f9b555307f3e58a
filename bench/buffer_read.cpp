// ReadBuffer_G2 of a full reader buffer (5992 bytes over 24 frames) over TCP
// loopback against the in-process simulator, beside the bare transfer of
// the same bytes. The two alternate round by round, so that both see the
// same machine.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "bench/bench_support.h"
#include "frame/crc16.h"
#include "tools/sim/sim_server.h"

namespace {

// 448 records of 13 bytes: 24 frames, 5992 bytes, just under the 6000 the
// library gathers.
constexpr int kRecords = 448;
// 448 records of 13 bytes make 5824, and the other 168 are 7 bytes of framing in each of 24
// frames. It is only used for the MB/s figures, so it must be changed by hand along with kRecords.
constexpr std::size_t kReplyBytes = 5992;
// The buffer read's last frame carries Status 1.
constexpr std::uint8_t kLastFrame = 1;

// The leading 0x04 counts the bytes after itself, so the frame is 5 bytes long. The CRC covers the
// first three and goes into the last two, which start as zeros.
std::vector<std::uint8_t> read_buffer_request() {
  std::vector<std::uint8_t> frame{0x04, 0x00, 0x72, 0, 0};
  quorlin::store_crc(frame.data() + 3, quorlin::crc16(frame.data(), 3));
  return frame;
}

// Whole frames laid end to end, the last with Status 1.
bool read_complete(const std::vector<std::uint8_t>& bytes) {
  std::size_t at = 0;
  // A length byte leaves itself out, so a frame takes bytes[at] + 1 bytes. The second condition
  // stops the walk at a frame that has only partly arrived, and the caller then reads more.
  while (at < bytes.size() && at + bytes[at] + 1u <= bytes.size()) {
    const std::size_t end = at + bytes[at] + 1u;
    // Status sits at offset 3. Bytes that end on a frame boundary with another Status are not the
    // end of the reply, since more frames follow.
    if (end == bytes.size() && bytes[at + 3] == kLastFrame) return true;
    at = end;
  }
  return false;
}

double microseconds(const std::function<bool()>& once) {
  const auto start = std::chrono::steady_clock::now();
  if (!once()) {
    std::fprintf(stderr, "a round failed\n");
    std::exit(1);
  }
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
      .count();
}

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
  // atoi gives 0 for text that is not a number, so that ends here too. At least one round is
  // needed, because median indexes into its samples.
  if (rounds < 1) return 2;
  quorlin::sim::ReaderConfig config;
  // With both simulator delays at zero, the rounds measure transfer and processing rather than
  // waiting.
  config.reply_delay_ms = 0;
  config.frame_gap_ms = 0;
  quorlin::sim::TagField field;
  for (int i = 1; i <= kRecords; ++i) {
    field.buffer.records.push_back(quorlin::sim::inventory_record(quorlin::sim::generated_epc(i)));
  }
  quorlin::sim::ReaderModel model(config, std::move(field));
  quorlin::sim::ServerOptions options;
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
  // A second connection to the same simulator. Both links stay open through all the rounds, so
  // neither side's figure includes connecting.
  const int fd = quorlin::bench::connect_loopback(server.tcp_port());
  if (fd < 0) return 1;
  // ReadBuffer_G2 is given no size for this buffer, so it has to be large enough beforehand.
  std::vector<unsigned char> records(6000);
  const std::vector<std::uint8_t> request = read_buffer_request();
  const auto library_round = [&] {
    int bytes = 0;
    int count = 0;
    // A full read returns Status 1 here, not ResultOk. The count check makes a round that came
    // back short fail instead of passing as a fast one.
    return ReadBuffer_G2(&address, &bytes, &count, records.data(), index) == kLastFrame &&
           count == kRecords;
  };
  const auto bare_round = [&] { return quorlin::bench::bare_exchange(fd, request, read_complete); };
  std::vector<double> library;
  std::vector<double> bare;
  for (int i = 0; i < rounds; ++i) {
    library.push_back(microseconds(library_round));
    bare.push_back(microseconds(bare_round));
  }
  (void)CloseNetPort(index);

  const double library_us = median(library);
  const double bare_us = median(bare);
  std::printf(
      "ReadBuffer_G2 of %d records (%zu bytes) over TCP loopback, median of %d "
      "alternating rounds\n",
      kRecords, kReplyBytes, rounds);
  // Bytes per microsecond equal megabytes per second: 5992 bytes in 200 us is about 30 MB/s.
  std::printf("library %9.1f us  (%.1f MB/s)\n", library_us, kReplyBytes / library_us);
  std::printf("bare    %9.1f us  (%.1f MB/s)\n", bare_us, kReplyBytes / bare_us);
  std::printf("ratio   %9.2f\n", library_us / bare_us);
  server.stop();
  server.join();
  return 0;
}

// A reader in active mode, the in-process simulator with its delays at
// zero: the sustained rate of frames taken in through ReadActiveModeData
// and the CLI's framing, beside a bare reader of the same byte stream, over
// TCP loopback and a pty, in alternating rounds, with the frames lost by
// the sequence numbers. Then GetTagBufferInfo of a full buffer beside the
// bare transfer of the same reply.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "bench/bare_links.h"
#include "bench/bench_support.h"
#include "frame/crc16.h"
#include "tools/common/active_frame.h"
#include "tools/common/frame_stream.h"
#include "tools/sim/sim_server.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr int kCom = 1;
constexpr int kSerialSetting = 5;  // 57600, the reader's rate
// Records that fill a tag-buffer reply to just under 6000 bytes: 30 bytes
// a frame for a 12-byte EPC, and the 6-byte end frame.
constexpr int kFullBufferRecords = 199;

// Frames, losses and bytes out of step over one round.
struct Take {
  long frames = 0;
  long lost = 0;
  std::size_t skipped = 0;
  double seconds = 0;
  double rate() const { return seconds > 0 ? static_cast<double>(frames) / seconds : 0; }
};

class Counter {
 public:
  void feed(const std::uint8_t* data, std::size_t n, Take* take) {
    for (const Bytes& frame : framer_.feed(data, n)) {
      const auto active = quorlin::tools::decode_active_frame(frame);
      if (!active) continue;
      ++take->frames;
      if (last_)
        take->lost += static_cast<long>(quorlin::tools::frames_lost(*last_, active->sequence));
      last_ = active->sequence;
    }
    take->skipped = framer_.skipped();
  }

 private:
  quorlin::tools::FrameStream framer_;
  std::optional<std::uint16_t> last_;
};

// Runs read_some for `seconds` once the first frame has come.
Take take_for(double seconds, const std::function<void(Counter&, Take*)>& read_some) {
  Counter counter;
  Take take;
  const auto give_up = Clock::now() + std::chrono::seconds(3);
  while (take.frames == 0 && Clock::now() < give_up) read_some(counter, &take);
  take = Take{};
  const auto start = Clock::now();
  const auto until =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  while (Clock::now() < until) read_some(counter, &take);
  take.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return take;
}

// The library's reading, as quorlin listen does it.
void library_reads(int port, Counter& counter, Take* take) {
  static Bytes buffer(8000);
  int count = 0;
  if (ReadActiveModeData(buffer.data(), &count, port) == ResultOk) {
    counter.feed(buffer.data(), static_cast<std::size_t>(count), take);
  } else {
    usleep(1000);
  }
}

// A bare reader of the same stream.
void bare_reads(int fd, Counter& counter, Take* take) {
  std::uint8_t buffer[8000];
  pollfd entry{fd, POLLIN, 0};
  if (poll(&entry, 1, 100) <= 0) return;
  const ssize_t n = read(fd, buffer, sizeof buffer);
  if (n > 0) counter.feed(buffer, static_cast<std::size_t>(n), take);
}

// The bare reader polls, so its reads must not block.
int open_bare_pty(const std::string& path) {
  const int fd = quorlin::bench::open_raw_pty(path);
  if (fd < 0) return fd;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  tcflush(fd, TCIOFLUSH);
  return fd;
}

Bytes request(std::uint8_t command, Bytes data = {}) {
  Bytes frame(data.size() + 5);
  frame[0] = static_cast<std::uint8_t>(data.size() + 4);
  frame[2] = command;
  std::copy(data.begin(), data.end(), frame.begin() + 3);
  quorlin::store_crc(frame.data() + frame.size() - 2,
                     quorlin::crc16(frame.data(), frame.size() - 2));
  return frame;
}

// A work mode set through the library on a reader that may be sending: a
// reply mixed with its frames fails, but the reader took the request, and
// a second try after taking in what waits comes clean.
bool set_work_mode(int port, std::uint8_t mode) {
  unsigned char address = 0x00;
  Bytes buffer(8000);
  for (int attempt = 0; attempt < 3; ++attempt) {
    int count = 0;
    if (attempt != 0) (void)ReadActiveModeData(buffer.data(), &count, port);
    if (SetWorkMode(&address, mode, port) == ResultOk) return true;
  }
  return false;
}

// One round through the library on an open link, closed after.
Take library_round(int port, double seconds) {
  if (!set_work_mode(port, quorlin::sim::kActiveMode)) std::exit(1);
  const Take take = take_for(seconds, [&](Counter& c, Take* t) { library_reads(port, c, t); });
  if (!set_work_mode(port, quorlin::sim::kAnswerMode)) std::exit(1);
  if (port < 256) {
    (void)CloseSpecComPort(port);
  } else {
    (void)CloseNetPort(port);
  }
  return take;
}

// One round of a bare reader on fd, which switches the mode with bare
// requests; the replies are not active frames and are passed over.
Take bare_round(int fd, double seconds) {
  const Bytes start = request(0x35, {quorlin::sim::kActiveMode});
  const Bytes stop = request(0x35, {quorlin::sim::kAnswerMode});
  if (fd < 0 || write(fd, start.data(), start.size()) != static_cast<ssize_t>(start.size())) {
    std::exit(1);
  }
  const Take take = take_for(seconds, [&](Counter& c, Take* t) { bare_reads(fd, c, t); });
  (void)!write(fd, stop.data(), stop.size());
  usleep(50 * 1000);
  close(fd);
  return take;
}

void report(const char* what, const std::vector<Take>& takes) {
  std::vector<double> rates;
  long lost = 0;
  std::size_t skipped = 0;
  for (const Take& t : takes) {
    rates.push_back(t.rate());
    lost += t.lost;
    skipped += t.skipped;
  }
  std::sort(rates.begin(), rates.end());
  std::printf("  %-8s %10.0f frames/s (median)   %6ld lost   %6zu bytes out of step\n", what,
              rates[rates.size() / 2], lost, skipped);
}

// Alternating rounds of the library and the bare reader on one link.
void stream_rounds(const char* link, int rounds, double seconds,
                   const std::function<Take()>& library, const std::function<Take()>& bare) {
  std::vector<Take> by_library;
  std::vector<Take> by_bare;
  for (int round = 0; round < rounds; ++round) {
    by_library.push_back(library());
    by_bare.push_back(bare());
  }
  std::printf("%s, %d rounds of %.1f s each way\n", link, rounds, seconds);
  report("library", by_library);
  report("bare", by_bare);
}

// The tag-buffer reply is whole once a frame after the first shows Status 0.
bool tag_buffer_complete(const Bytes& bytes) {
  std::size_t at = 0;
  for (bool first = true; at < bytes.size(); first = false) {
    const std::size_t end = at + bytes[at] + 1u;
    if (end > bytes.size()) return false;
    if (bytes[at + 3] == 0 && (!first || end == bytes.size())) return true;
    at = end;
  }
  return false;
}

// Alternating rounds of GetTagBufferInfo and the bare transfer over TCP,
// against a reader of its own whose buffer is full.
void tag_buffer_rounds(int rounds) {
  quorlin::sim::ReaderConfig config;
  config.reply_delay_ms = 0;
  config.frame_gap_ms = 0;
  quorlin::sim::ReaderModel model(config);
  model.autonomous().buffer().preload(kFullBufferRecords, quorlin::sim::kClockStart);
  quorlin::sim::ServerOptions options;
  options.tcp = 0;
  quorlin::sim::SimServer server(model, options);
  std::string error;
  if (!server.launch(&error)) std::exit(1);
  unsigned char address = 0x00;
  int index = 0;
  if (OpenNetPort(server.tcp_port(), "127.0.0.1", &address, &index) != ResultOk) std::exit(1);
  const int fd = quorlin::bench::connect_loopback(server.tcp_port());
  const Bytes ask = request(0x43);
  std::vector<unsigned char> records(6000);
  std::vector<double> library;
  std::vector<double> bare;
  for (int round = 0; round < rounds; ++round) {
    library.push_back(quorlin::bench::median_us(1, [&] {
      int count = 0;
      return GetTagBufferInfo(&address, records.data(), &count, index) == ResultOk &&
             count == kFullBufferRecords * 24;
    }));
    bare.push_back(quorlin::bench::median_us(
        1, [&] { return quorlin::bench::bare_exchange(fd, ask, tag_buffer_complete); }));
  }
  close(fd);
  (void)CloseNetPort(index);
  std::sort(library.begin(), library.end());
  std::sort(bare.begin(), bare.end());
  const double l = library[library.size() / 2];
  const double b = bare[bare.size() / 2];
  std::printf("GetTagBufferInfo of %d records (5976 bytes) over TCP, median of %d rounds\n",
              kFullBufferRecords, rounds);
  std::printf("  library %9.1f us   bare %9.1f us   ratio %5.2f\n", l, b, l / b);
  server.stop();
  server.join();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  const int tags = argc > 2 ? std::atoi(argv[2]) : 20;
  const double seconds = 1.0;
  quorlin::sim::ReaderConfig config;
  config.reply_delay_ms = 0;
  config.frame_gap_ms = 0;
  quorlin::sim::ReaderModel model(config, quorlin::sim::TagField::generated(tags));
  model.settings().inventory_interval = 0;  // a round every millisecond
  quorlin::sim::ServerOptions options;
  options.pty = true;
  options.tcp = 0;
  quorlin::sim::SimServer server(model, options);
  std::string error;
  if (!server.launch(&error)) {
    std::fprintf(stderr, "simulator: %s\n", error.c_str());
    return 1;
  }
  std::printf("active mode: %d tags, a round every 1 ms (%d frames/s offered)\n", tags,
              tags * 1000);

  stream_rounds(
      "TCP loopback", rounds, seconds,
      [&] {
        unsigned char address = 0x00;
        int index = 0;
        if (OpenNetPort(server.tcp_port(), "127.0.0.1", &address, &index) != ResultOk) std::exit(1);
        return library_round(index, seconds);
      },
      [&] { return bare_round(quorlin::bench::connect_loopback(server.tcp_port()), seconds); });

  (void)SetComPortDevice(kCom, server.pty_path().c_str());
  stream_rounds(
      "pty", rounds, seconds,
      [&] {
        unsigned char address = 0x00;
        int index = 0;
        if (OpenComPort(kCom, &address, kSerialSetting, &index) != ResultOk) std::exit(1);
        return library_round(index, seconds);
      },
      [&] { return bare_round(open_bare_pty(server.pty_path()), seconds); });
  (void)SetComPortDevice(kCom, nullptr);
  server.stop();
  server.join();

  tag_buffer_rounds(std::max(rounds * 10, 20));
  return 0;
}

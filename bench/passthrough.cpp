// AT mode over a pty: a TransparentCMD round trip against the simulator
// beside the bare write-then-read of the same bytes, once with the reply
// frame alone and once behind 8000 bytes of module text; then the CPU time
// that a 10-s silent GetDataFromPort2 wait costs.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "bench/bare_links.h"
#include "bench/bench_support.h"
#include "frame/crc16.h"
#include "tools/sim/sim_server.h"

namespace {

using quorlin::bench::median_us;
using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kCmdTransparent = 0x4E;
constexpr std::size_t kTextAhead = 8000;
const std::string kLine = "AT\r\n";
// The simulated module answers "\r\nOK\r\n": a reply frame of 12 bytes.
constexpr std::size_t kReplySize = 12;

// The TransparentCMD request for kLine to address 0: Len, Adr, 0x4E, the
// parameter byte 0, the line, CRC.
Bytes transparent_request() {
  Bytes frame(4 + kLine.size() + 2);
  frame[0] = static_cast<std::uint8_t>(frame.size() - 1);
  frame[2] = kCmdTransparent;
  std::copy(kLine.begin(), kLine.end(), frame.begin() + 4);
  const std::size_t crc_at = frame.size() - 2;
  quorlin::store_crc(frame.data() + crc_at, quorlin::crc16(frame.data(), crc_at));
  return frame;
}

// A simulator on a pty whose module is in AT mode, with text ahead of its
// answers when text_ahead is nonzero.
struct PtyReader {
  quorlin::sim::ReaderModel model;
  std::unique_ptr<quorlin::sim::SimServer> server;
  int com = 0;

  bool start(int com_number, std::size_t text_ahead) {
    if (text_ahead != 0) {
      quorlin::sim::Fault fault;
      fault.prefix.assign(text_ahead, 'x');
      model.set_fault(kCmdTransparent, fault);
    }
    quorlin::sim::ServerOptions options;
    options.pty = true;
    server = std::make_unique<quorlin::sim::SimServer>(model, options);
    std::string error;
    if (!server->launch(&error)) {
      std::fprintf(stderr, "simulator: %s\n", error.c_str());
      return false;
    }
    com = com_number;
    unsigned char address = 0x00;
    int index = 0;
    return SetComPortDevice(com, server->pty_path().c_str()) == ResultOk &&
           OpenComPort(com, &address, 5, &index) == ResultOk &&
           ChangeATMode(&address, 1, com) == ResultOk;
  }
  ~PtyReader() {
    (void)CloseSpecComPort(com);
    if (server) {
      server->stop();
      server->join();
    }
  }
};

bool library_round_trip(int com) {
  unsigned char address = 0x00;
  Bytes line(kLine.begin(), kLine.end());
  unsigned char length = 0;
  unsigned char answer[250];
  return TransparentCMD(&address, 0, static_cast<unsigned char>(line.size()), line.data(), &length,
                        answer, com) == ResultOk;
}

// Library and bare medians over the same pty reader.
bool compare(PtyReader& reader, int rounds, std::size_t text_ahead, const char* label) {
  const double library = median_us(rounds, [&] { return library_round_trip(reader.com); });
  (void)CloseSpecComPort(reader.com);
  const int fd = quorlin::bench::open_raw_pty(reader.server->pty_path());
  if (fd < 0) return false;
  const Bytes request = transparent_request();
  const std::size_t expected = text_ahead + kReplySize;
  const double bare = median_us(rounds, [&] {
    return quorlin::bench::bare_exchange(fd, request,
                                         [&](const Bytes& got) { return got.size() >= expected; });
  });
  close(fd);
  std::printf("%-22s library %9.1f us   bare %9.1f us   ratio %6.1f\n", label, library, bare,
              library / bare);
  return true;
}

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// GetDataFromPort2 on a reader that sends nothing: 10 s of 1-byte reads
// with 10-ms pauses.
bool silent_long_wait(PtyReader& reader) {
  unsigned char address = 0x00;
  int index = 0;
  if (OpenComPort(reader.com, &address, 5, &index) != ResultOk) return false;
  std::vector<unsigned char> buffer(6000);
  int length = 0;
  const double cpu_start = thread_cpu_seconds();
  const auto start = std::chrono::steady_clock::now();
  const int result = GetDataFromPort2(buffer.data(), &length, reader.com);
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const double cpu = thread_cpu_seconds() - cpu_start;
  std::printf("GetDataFromPort2, silent reader: result 0x%02X after %.2f s, CPU %.4f s (%.3f %%)\n",
              static_cast<unsigned>(result), wall, cpu, 100.0 * cpu / wall);
  return result == ResultCommError;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 100;
  std::printf("median of %d TransparentCMD round trips over a pty (\"AT\\r\\n\" out, OK back)\n",
              rounds);
  {
    PtyReader plain;
    if (!plain.start(1, 0) || !compare(plain, rounds, 0, "frame alone")) return 1;
  }
  {
    PtyReader chatty;
    if (!chatty.start(2, kTextAhead) || !compare(chatty, rounds, kTextAhead, "8000 bytes ahead")) {
      return 1;
    }
    if (!silent_long_wait(chatty)) return 1;
  }
  std::printf("(a serial read ends 10 ms after the last byte: the reader's time-out rule)\n");
  return 0;
}

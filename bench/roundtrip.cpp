// What the library adds to one exchange: GetReaderInformation against the
// simulator, beside the bare write-then-read of the same bytes on the same
// kind of link (TCP loopback and a pty).
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "bench/bench_support.h"
#include "tools/sim/sim_server.h"

namespace {

using quorlin::bench::median_us;

// Ready-made bytes, so the bare side spends no time on framing: length 0x04 counts the four bytes
// after it, then come address 0x00, command 0x21 and the CRC over the first three.
const unsigned char kRequest[] = {0x04, 0x00, 0x21, 0xD9, 0x6A};
constexpr std::size_t kReplySize = 18;

const std::vector<std::uint8_t> kRequestBytes(kRequest, kRequest + sizeof kRequest);

// Counts bytes only: the bare side checks neither the CRC nor the Status of what it reads.
bool reply_complete(const std::vector<std::uint8_t>& reply) {
  return reply.size() >= kReplySize;
}

bool library_exchange(int port) {
  unsigned char address = 0x00;
  // The first output starts at b[0] and the next at b[2], so b[1] is the second byte of the first
  // one.
  unsigned char b[12];
  return GetReaderInformation(&address, &b[0], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8],
                              &b[9], &b[10], &b[11], port) == ResultOk;
}

void report(const char* link, double library, double bare) {
  std::printf("%-4s  library %9.1f us   bare %9.1f us   ratio %6.1f\n", link, library, bare,
              library / bare);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  quorlin::sim::ReaderModel model;
  quorlin::sim::ServerOptions options;
  options.pty = true;
  options.tcp = 0;
  quorlin::sim::SimServer server(model, options);
  std::string error;
  if (!server.launch(&error)) {
    std::fprintf(stderr, "simulator: %s\n", error.c_str());
    return 1;
  }
  std::printf("median of %d rounds of reader information (5 bytes out, 18 back)\n", rounds);

  unsigned char address = 0x00;
  int index = 0;
  if (OpenNetPort(server.tcp_port(), "127.0.0.1", &address, &index) != ResultOk) return 1;
  // The link is opened before the timing and closed after it, so neither step enters the median.
  const double tcp_library = median_us(rounds, [&] { return library_exchange(index); });
  (void)CloseNetPort(index);
  const int socket_fd = quorlin::bench::connect_loopback(server.tcp_port());
  if (socket_fd < 0) return 1;
  report("tcp", tcp_library, median_us(rounds, [&] {
           return quorlin::bench::bare_exchange(socket_fd, kRequestBytes, reply_complete);
         }));
  close(socket_fd);

  (void)SetComPortDevice(1, server.pty_path().c_str());
  // COM 1 leads to the pty through the SetComPortDevice call above, which therefore has to come
  // first.
  if (OpenComPort(1, &address, 5, &index) != ResultOk) return 1;
  const double pty_library = median_us(rounds, [&] { return library_exchange(index); });
  (void)CloseSpecComPort(1);
  const int pty_fd = open(server.pty_path().c_str(), O_RDWR | O_NOCTTY);
  termios tty{};
  tcgetattr(pty_fd, &tty);
  // Raw mode keeps the terminal layer from changing binary data. A cooked tty could swallow the
  // reply's first byte, 0x11 for the 17 bytes after it, as the XON character, and would hold input
  // back until a line end.
  cfmakeraw(&tty);
  tcsetattr(pty_fd, TCSANOW, &tty);
  report("pty", pty_library, median_us(rounds, [&] {
           return quorlin::bench::bare_exchange(pty_fd, kRequestBytes, reply_complete);
         }));
  std::printf("(a serial read ends 10 ms after the last byte: the reader's time-out rule)\n");
  close(pty_fd);
  server.stop();
  server.join();
  return 0;
}

// What the frame trace costs one exchange: GetReaderInformation on the fake
// platform's serial link, whose reader answers at once on a virtual clock,
// so that nothing but the library's own work is timed. With no callback set
// the trace is one branch per frame; with a callback that does nothing it
// is that branch plus the call.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "api/quorlin.h"
#include "frame/crc16.h"
#include "link/module_state.h"
#include "platform/fake/fake_platform.h"

namespace {

constexpr int kCom = 3;
constexpr int kBatch = 5000;

// A reader that answers every request with the same information reply.
class InstantReader : public quorlin::fake::Peer {
 public:
  InstantReader() {
    reply_ = {0x11, 0x00, 0x21, 0x00, 0x03, 0x01, 0x0F, 0x02, 0x3E,
              0x00, 0x1E, 0x0A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00};
    quorlin::store_crc(reply_.data() + reply_.size() - 2,
                       quorlin::crc16(reply_.data(), reply_.size() - 2));
  }
  void on_write(quorlin::fake::Link& link, const quorlin::fake::Bytes&) override {
    link.deliver(reply_);
  }

 private:
  quorlin::fake::Bytes reply_;
};

void ignore_frame(void*, int, int, const unsigned char*, int) {}

// A freshly loaded library with the reader on COM kCom: the fake link keeps
// every byte written, so each batch starts on a clean one.
void fresh_link(InstantReader* reader) {
  quorlin::fake::reset();
  quorlin::reset_module_state();
  quorlin::fake::serial_device(kCom);
  if (OpenCom(kCom, 5) != ResultOk) std::exit(1);
  quorlin::fake::serial_device(kCom).link.set_peer(reader);
}

// Nanoseconds per exchange over one batch.
double batch_ns(int exchanges) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < exchanges; ++i) {
    unsigned char address = 0x00;
    unsigned char b[12];
    if (GetReaderInformation(&address, &b[0], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8],
                             &b[9], &b[10], &b[11], kCom) != ResultOk) {
      std::fprintf(stderr, "exchange %d failed\n", i);
      std::exit(1);
    }
  }
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
             .count() /
         exchanges;
}

}  // namespace

int main(int argc, char** argv) {
  const int batches = argc > 1 ? std::atoi(argv[1]) : 40;
  InstantReader reader;
  // Off and on in turn, so that both see the same machine; the fastest
  // batch of each is its cost without the noise.
  double off = 1e30;
  double on = 1e30;
  for (int batch = 0; batch < batches; ++batch) {
    fresh_link(&reader);
    off = std::min(off, batch_ns(kBatch));
    fresh_link(&reader);
    (void)SetFrameTrace(ignore_frame, nullptr);
    on = std::min(on, batch_ns(kBatch));
  }
  std::printf("reader information on a fake serial link: fastest of %d batches of %d exchanges\n",
              batches, kBatch);
  std::printf("trace off          %8.1f ns per exchange (one branch per frame)\n", off);
  std::printf("trace on, no-op    %8.1f ns per exchange (%+.1f ns for two reports)\n", on,
              on - off);
  return 0;
}

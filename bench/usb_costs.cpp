// quorlin-bench-usb: what a USB link costs beside its exchanges, against an
// in-process simulated reader on the USB driver stand-in.
//
//   quorlin-bench-usb [rounds]
//
// The CPU a receive spends while a live reader says nothing, against the
// receive's own time; and, when strace is on the PATH, the system calls the
// library makes per driver request, beside the bare client's, counted on
// this program's main thread over a run of reader-information exchanges.
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "bench/bare_links.h"
#include "frame/crc16.h"
#include "tools/sim/sim_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// One simulated reader published on the USB stand-in in a folder of its own.
class UsbReader {
 public:
  UsbReader() {
    quorlin::sim::ReaderConfig config;
    config.frame_gap_ms = 0;
    model_ =
        std::make_unique<quorlin::sim::ReaderModel>(config, quorlin::sim::TagField::generated(1));
    const char* base = std::getenv("TMPDIR");
    folder_ =
        std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/quorlin-bench-usb.XXXXXX";
    if (mkdtemp(folder_.data()) == nullptr) std::exit(1);
    quorlin::sim::ServerOptions options;
    options.usb = folder_;
    options.usb_count = 2;
    server_ = std::make_unique<quorlin::sim::SimServer>(*model_, options);
    std::string error;
    if (!server_->launch(&error)) {
      std::fprintf(stderr, "quorlin-bench-usb: simulator: %s\n", error.c_str());
      std::exit(1);
    }
  }
  ~UsbReader() {
    server_->stop();
    server_->join();
    for (const std::string& path : server_->usb_paths()) unlink(path.c_str());
    rmdir(folder_.c_str());
  }
  const std::string& folder() const { return folder_; }
  const std::string& bare_path() const { return server_->usb_paths().back(); }

 private:
  std::unique_ptr<quorlin::sim::ReaderModel> model_;
  std::unique_ptr<quorlin::sim::SimServer> server_;
  std::string folder_;
};

int open_library(const UsbReader& reader) {
  (void)SetUsbDriverDirectory(reader.folder().c_str());
  unsigned char address = 0xFF;
  int index = -1;
  if (OpenUSBPort(&address, &index) != ResultOk) {
    std::fprintf(stderr, "quorlin-bench-usb: cannot open the reader\n");
    std::exit(1);
  }
  return index;
}

bool information(int index) {
  unsigned char address = 0x00;
  unsigned char b[12];
  return GetReaderInformation(&address, &b[0], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8],
                              &b[9], &b[10], &b[11], index) == ResultOk;
}

std::vector<std::uint8_t> information_request() {
  std::vector<std::uint8_t> frame = {0x04, 0x00, 0x21, 0x00, 0x00};
  quorlin::store_crc(frame.data() + 3, quorlin::crc16(frame.data(), 3));
  return frame;
}

double cpu_ms(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A receive with nothing to receive: the generic routine's 1-s silence.
void idle_cpu(int rounds) {
  const UsbReader reader;
  const int index = open_library(reader);
  std::vector<unsigned char> buffer(6000);
  double wall = 0;
  double thread = 0;
  double process = 0;
  for (int round = 0; round < rounds; ++round) {
    const double thread_before = cpu_ms(RUSAGE_THREAD);
    const double process_before = cpu_ms(RUSAGE_SELF);
    const auto start = Clock::now();
    int length = 0;
    (void)GetDataFromPort(buffer.data(), &length, index);
    wall += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    thread += cpu_ms(RUSAGE_THREAD) - thread_before;
    process += cpu_ms(RUSAGE_SELF) - process_before;
  }
  std::printf(
      "usb silent receive: %.0f ms waited, the library's thread %.1f%% of a core, with the "
      "simulated driver %.1f%% (%d rounds)\n",
      wall / rounds, 100.0 * thread / wall, 100.0 * process / wall, rounds);
  (void)CloseUSBPort(index);
  (void)SetUsbDriverDirectory(nullptr);
}

// --exchanges library|bare N: N reader-information exchanges, for strace.
int exchanges(const std::string& side, int n) {
  const UsbReader reader;
  if (side == "library") {
    const int index = open_library(reader);
    for (int i = 0; i < n; ++i) {
      if (!information(index)) return 1;
    }
    (void)CloseUSBPort(index);
    return 0;
  }
  const int fd = quorlin::bench::connect_usb(reader.bare_path());
  const std::vector<std::uint8_t> request = information_request();
  for (int i = 0; i < n; ++i) {
    if (!quorlin::bench::bare_usb_exchange(fd, request, [](const std::vector<std::uint8_t>& b) {
          return quorlin::bench::frames_complete(b, 0);
        })) {
      return 1;
    }
  }
  close(fd);
  return 0;
}

struct Calls {
  long total = -1;
  long requests = 0;
};

// The main thread's system calls, and its driver requests (one send each),
// in a run of n exchanges.
Calls traced(const char* self, const std::string& side, int n) {
  char out[] = "/tmp/quorlin-bench-strace.XXXXXX";
  const int fd = mkstemp(out);
  if (fd < 0) return {};
  close(fd);
  const std::string command = "strace -f -qq -o " + std::string(out) + " " + self +
                              " --exchanges " + side + " " + std::to_string(n) + " >/dev/null 2>&1";
  Calls calls;
  if (std::system(command.c_str()) == 0) {
    std::ifstream file(out);
    std::string line;
    std::string main_pid;
    calls.total = 0;
    while (std::getline(file, line)) {
      const std::string pid = line.substr(0, line.find(' '));
      if (main_pid.empty()) main_pid = pid;
      // A call another thread interrupted is written twice; count it once.
      if (pid != main_pid || line.find("resumed>") != std::string::npos) continue;
      ++calls.total;
      const std::string call = line.substr(line.find_first_not_of(' ', pid.size()));
      if (call.rfind("sendto(", 0) == 0 || call.rfind("write(", 0) == 0) ++calls.requests;
    }
  }
  unlink(out);
  return calls;
}

void system_calls(const char* self) {
  if (std::system("strace -V >/dev/null 2>&1") != 0) {
    std::printf("usb system calls: strace is not on the PATH\n");
    return;
  }
  constexpr int kFew = 10;
  constexpr int kMany = 110;
  for (const char* side : {"library", "bare"}) {
    const Calls few = traced(self, side, kFew);
    const Calls many = traced(self, side, kMany);
    if (few.total < 0 || many.total < 0 || many.requests <= few.requests) {
      std::printf("usb system calls, %s: the traced run failed\n", side);
      continue;
    }
    const double per_request = static_cast<double>(many.total - few.total) /
                               static_cast<double>(many.requests - few.requests);
    const double requests = static_cast<double>(many.requests - few.requests) / (kMany - kFew);
    std::printf(
        "usb system calls, %s: %.2f per driver request, %.2f requests per information "
        "exchange\n",
        side, per_request, requests);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 3 && std::string(argv[1]) == "--exchanges") {
    return exchanges(argv[2], std::atoi(argv[3]));
  }
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  idle_cpu(rounds);
  system_calls(argv[0]);
  return 0;
}

// quorlin-bench: what the library adds to an exchange, beside the bare
// exchange of the same bytes on the same kind of link, against in-process
// simulated readers whose own delays are zero.
//
//   quorlin-bench [--quick] [--no-instructions] [--fair-turns] [--exchanges]
//
// Sections: reader information and a 200-tag inventory over TCP, a pty and
// the USB stand-in; inventories of 1 to 400 tags; 1 to 100 open ports;
// N readers in N threads against one thread; four threads taking turns on
// one link (alone with --fair-turns); instructions per exchange,
// counted by callgrind when valgrind is on the PATH. --exchanges: the first
// section alone (the test command runs it under qemu-aarch64).
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "api/quorlin.h"
#include "bench/bare_links.h"
#include "bench/bench_support.h"
#include "bench/compare.h"
#include "frame/crc16.h"
#include "tools/sim/sim_server.h"

namespace {

using quorlin::bench::Rounds;

enum class Link { kTcp, kPty, kUsb };
constexpr Link kLinks[] = {Link::kTcp, Link::kPty, Link::kUsb};

const char* name_of(Link link) {
  switch (link) {
    case Link::kTcp:
      return "tcp";
    case Link::kPty:
      return "pty";
    case Link::kUsb:
      return "usb";
  }
  return "?";
}

// A serial read returns this long after the last byte: the reader's
// time-out rule, which a pty pays although it has no wire.
constexpr double kReadIntervalUs = 10'000;
constexpr int kComForBench = 1;
constexpr std::uint8_t kInventoryDone = 1;

// Request frames as the library builds them for reader address 0.
std::vector<std::uint8_t> frame_of(std::vector<std::uint8_t> head) {
  head.resize(head.size() + 2);
  quorlin::store_crc(head.data() + head.size() - 2, quorlin::crc16(head.data(), head.size() - 2));
  return head;
}
const std::vector<std::uint8_t> kInformationRequest = frame_of({0x04, 0x00, 0x21});
const std::vector<std::uint8_t> kInventoryRequest = frame_of({0x06, 0x00, 0x01, 0x04, 0x00});

// One simulated reader served on a pty, TCP and the USB stand-in.
class Reader {
 public:
  Reader(int tags, std::uint32_t reply_delay_ms = 0) {
    quorlin::sim::ReaderConfig config;
    config.reply_delay_ms = reply_delay_ms;
    config.frame_gap_ms = 0;
    model_ = std::make_unique<quorlin::sim::ReaderModel>(config,
                                                         quorlin::sim::TagField::generated(tags));
    char folder[] = "/tmp/quorlin-bench-usb.XXXXXX";
    if (mkdtemp(folder) == nullptr) std::exit(1);
    folder_ = folder;
    quorlin::sim::ServerOptions options;
    options.pty = true;
    options.tcp = 0;
    options.usb = folder_;
    server_ = std::make_unique<quorlin::sim::SimServer>(*model_, options);
    std::string error;
    if (!server_->launch(&error)) {
      std::fprintf(stderr, "quorlin-bench: simulator: %s\n", error.c_str());
      std::exit(1);
    }
  }
  ~Reader() {
    server_->stop();
    server_->join();
    for (const std::string& path : server_->usb_paths()) unlink(path.c_str());
    rmdir(folder_.c_str());
  }
  const quorlin::sim::SimServer& server() const { return *server_; }
  const std::string& usb_folder() const { return folder_; }

 private:
  std::unique_ptr<quorlin::sim::ReaderModel> model_;
  std::unique_ptr<quorlin::sim::SimServer> server_;
  std::string folder_;
};

// Opens the library on one reader's link; the PortIndex.
int open_library(Link link, const Reader& reader) {
  unsigned char address = 0xFF;
  int index = -1;
  int result = ResultCommError;
  switch (link) {
    case Link::kTcp:
      result = OpenNetPort(reader.server().tcp_port(), "127.0.0.1", &address, &index);
      break;
    case Link::kPty:
      (void)SetComPortDevice(kComForBench, reader.server().pty_path().c_str());
      result = OpenComPort(kComForBench, &address, 5, &index);
      break;
    case Link::kUsb:
      (void)SetUsbDriverDirectory(reader.usb_folder().c_str());
      result = OpenUSBPort(&address, &index);
      break;
  }
  if (result != ResultOk) {
    std::fprintf(stderr, "quorlin-bench: cannot open %s\n", name_of(link));
    std::exit(1);
  }
  return index;
}

void close_library(Link link, int index) {
  switch (link) {
    case Link::kTcp:
      (void)CloseNetPort(index);
      break;
    case Link::kPty:
      (void)CloseSpecComPort(index);
      (void)SetComPortDevice(kComForBench, nullptr);
      break;
    case Link::kUsb:
      (void)CloseUSBPort(index);
      (void)SetUsbDriverDirectory(nullptr);
      break;
  }
}

// A bare link to another reader of the same kind: the library holds its
// pty exclusively and its USB reader, so the bare exchange uses a twin.
struct Bare {
  Link link;
  int fd;
};

Bare open_bare(Link link, const Reader& twin) {
  switch (link) {
    case Link::kTcp:
      return {link, quorlin::bench::connect_loopback(twin.server().tcp_port())};
    case Link::kPty:
      return {link, quorlin::bench::open_raw_pty(twin.server().pty_path())};
    case Link::kUsb:
      return {link, quorlin::bench::connect_usb(twin.server().usb_paths().front())};
  }
  return {link, -1};
}

bool bare_exchange(const Bare& bare, const std::vector<std::uint8_t>& request,
                   const quorlin::bench::Done& done) {
  if (bare.link == Link::kUsb) return quorlin::bench::bare_usb_exchange(bare.fd, request, done);
  return quorlin::bench::bare_exchange(bare.fd, request, done);
}

bool library_information(int index) {
  unsigned char address = 0x00;
  unsigned char b[12];
  return GetReaderInformation(&address, &b[0], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8],
                              &b[9], &b[10], &b[11], index) == ResultOk;
}

bool library_inventory(int index, int tags) {
  unsigned char address = 0x00;
  unsigned char none[2] = {};
  // One per thread: the threads section calls this from eight at once.
  thread_local std::vector<unsigned char> records(6000);
  unsigned char first = 0;
  int bytes = 0;
  int count = 0;
  return Inventory_G2(&address, 0x04, 0x00, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0,
                      records.data(), &first, &bytes, &count, index) == kInventoryDone &&
         count == tags;
}

bool information_complete(const std::vector<std::uint8_t>& bytes) {
  return quorlin::bench::frames_complete(bytes, 0);
}
bool inventory_complete(const std::vector<std::uint8_t>& bytes) {
  return quorlin::bench::frames_complete(bytes, kInventoryDone);
}

Rounds rounds_for(Link link, bool quick) {
  Rounds rounds = quick ? Rounds{1, 4, 1} : Rounds{20, 200, 5};
  if (link != Link::kPty) return rounds;
  // A pty exchange takes its 10-ms read interval: fewer rounds, and that
  // interval is not the library's.
  if (!quick) rounds = Rounds{5, 40, 3};
  rounds.library_offset_us = kReadIntervalUs;
  return rounds;
}

// Reader information and an inventory over each link.
void exchanges(int tags, bool quick) {
  Reader reader(tags);
  Reader twin(tags);
  for (const Link link : kLinks) {
    const int index = open_library(link, reader);
    const Bare bare = open_bare(link, twin);
    const Rounds rounds = rounds_for(link, quick);
    quorlin::bench::print_comparison(
        std::string("information ") + name_of(link),
        quorlin::bench::compare(
            rounds, [&] { return library_information(index); },
            [&] { return bare_exchange(bare, kInformationRequest, information_complete); }));
    quorlin::bench::print_comparison(
        "inventory " + std::to_string(tags) + " tags " + name_of(link),
        quorlin::bench::compare(
            rounds, [&] { return library_inventory(index, tags); },
            [&] { return bare_exchange(bare, kInventoryRequest, inventory_complete); }));
    close(bare.fd);
    close_library(link, index);
  }
}

// The same inventory with more and more tags in the field.
void tag_scaling(bool quick) {
  for (const int tags : {1, 10, 50, 100, 200, 400}) {
    Reader reader(tags);
    Reader twin(tags);
    for (const Link link : kLinks) {
      const int index = open_library(link, reader);
      const Bare bare = open_bare(link, twin);
      Rounds rounds = rounds_for(link, quick);
      rounds.repeats = 1;
      quorlin::bench::print_comparison(
          "inventory " + std::to_string(tags) + " tags " + name_of(link),
          quorlin::bench::compare(
              rounds, [&] { return library_inventory(index, tags); },
              [&] { return bare_exchange(bare, kInventoryRequest, inventory_complete); }));
      close(bare.fd);
      close_library(link, index);
    }
  }
}

// Reader information on one link while more and more links are open.
void port_scaling(bool quick) {
  std::vector<std::unique_ptr<Reader>> readers;
  std::vector<int> indexes;
  for (const int open_ports : {1, 10, 50, 100}) {
    while (static_cast<int>(readers.size()) < open_ports) {
      readers.push_back(std::make_unique<Reader>(1));
      indexes.push_back(open_library(Link::kTcp, *readers.back()));
    }
    const Bare bare = open_bare(Link::kTcp, *readers.front());
    quorlin::bench::print_comparison(
        std::to_string(open_ports) + " ports open",
        quorlin::bench::compare(
            rounds_for(Link::kTcp, quick), [&] { return library_information(indexes.front()); },
            [&] { return bare_exchange(bare, kInformationRequest, information_complete); }));
    close(bare.fd);
  }
  for (const int index : indexes) close_library(Link::kTcp, index);
}

// N readers that each take 20 ms to answer: N threads against one thread.
void threads(bool quick) {
  constexpr int kReaders = 8;
  const int calls = quick ? 2 : 10;
  std::vector<std::unique_ptr<Reader>> readers;
  std::vector<int> indexes;
  for (int i = 0; i < kReaders; ++i) {
    readers.push_back(std::make_unique<Reader>(20, 20));
    indexes.push_back(open_library(Link::kTcp, *readers.back()));
  }
  std::atomic<int> failures{0};
  const auto run = [&](bool in_threads) {
    const auto start = std::chrono::steady_clock::now();
    if (in_threads) {
      std::vector<std::thread> pool;
      for (const int index : indexes) {
        pool.emplace_back([&, index] {
          for (int call = 0; call < calls; ++call) failures += !library_inventory(index, 20);
        });
      }
      for (std::thread& thread : pool) thread.join();
    } else {
      for (int call = 0; call < calls; ++call) {
        for (const int index : indexes) failures += !library_inventory(index, 20);
      }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return kReaders * calls / seconds;
  };
  const double one_thread = run(false);
  const double many_threads = run(true);
  std::printf(
      "%d readers, 20-ms replies: %d threads %.0f inventories/s, one thread %.0f/s, "
      "ratio %.2f%s\n",
      kReaders, kReaders, many_threads, one_thread, many_threads / one_thread,
      failures != 0 ? " (some inventories failed)" : "");
  for (const int index : indexes) close_library(Link::kTcp, index);
}

// Four threads on one link whose reader takes 20 ms to answer: the link is
// handed over in turn, so each thread makes about as many calls, and no call
// waits longer than the exchanges of the threads ahead of it and its own.
void fair_turns(bool quick) {
  constexpr int kThreads = 4;
  constexpr int kTags = 20;
  const auto run_for = std::chrono::milliseconds(quick ? 500 : 4000);
  Reader reader(kTags, 20);
  const int index = open_library(Link::kTcp, reader);
  // One call alone: the exchange time.
  std::vector<double> alone;
  for (int i = 0; i < (quick ? 3 : 20); ++i) {
    const auto start = std::chrono::steady_clock::now();
    if (!library_inventory(index, kTags)) std::exit(1);
    alone.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(alone.begin(), alone.end());
  const double exchange_ms = alone[alone.size() / 2];
  std::vector<int> calls(kThreads, 0);
  std::vector<double> worst(kThreads, 0);
  std::atomic<int> failures{0};
  const auto stop_at = std::chrono::steady_clock::now() + run_for;
  std::vector<std::thread> pool;
  for (int t = 0; t < kThreads; ++t) {
    pool.emplace_back([&, t] {
      while (std::chrono::steady_clock::now() < stop_at) {
        const auto start = std::chrono::steady_clock::now();
        failures += !library_inventory(index, kTags);
        const double waited =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        worst[static_cast<std::size_t>(t)] = std::max(worst[static_cast<std::size_t>(t)], waited);
        ++calls[static_cast<std::size_t>(t)];
      }
    });
  }
  for (std::thread& thread : pool) thread.join();
  const int most = *std::max_element(calls.begin(), calls.end());
  const int fewest = *std::min_element(calls.begin(), calls.end());
  const double longest = *std::max_element(worst.begin(), worst.end());
  // Three threads ahead at most, then the call's own exchange.
  const double bound = kThreads * exchange_ms;
  std::printf("%d threads on one link, 20-ms replies, %.1f s: calls per thread", kThreads,
              std::chrono::duration<double>(run_for).count());
  for (const int n : calls) std::printf(" %d", n);
  std::printf(
      ", max/min %.2f; exchange %.1f ms, longest call %.1f ms against %d x exchange = "
      "%.1f ms%s\n",
      fewest == 0 ? 0.0 : static_cast<double>(most) / fewest, exchange_ms, longest, kThreads, bound,
      failures != 0 ? " (some inventories failed)" : "");
  close_library(Link::kTcp, index);
}

// --count WHAT LINK TAGS N: N exchanges, for callgrind to count.
int count_mode(const std::string& what, const std::string& link_name, int tags, int n) {
  Link link = Link::kTcp;
  for (const Link l : kLinks) {
    if (link_name == name_of(l)) link = l;
  }
  Reader reader(tags);
  const int index = open_library(link, reader);
  // One of each first, so that what runs once per process is not counted.
  for (int i = 0; i <= n; ++i) {
    const bool ok =
        what == "information" ? library_information(index) : library_inventory(index, tags);
    if (!ok) return 1;
  }
  close_library(link, index);
  return 0;
}

// Instructions the library executes per exchange, by callgrind: the
// collection is on only inside the exchange's export.
long instructions_per_exchange(const char* self, const std::string& what, Link link, int tags) {
  constexpr int kExchanges = 20;
  char out[] = "/tmp/quorlin-bench-callgrind.XXXXXX";
  const int fd = mkstemp(out);
  if (fd < 0) return -1;
  close(fd);
  const std::string toggle = what == "information" ? "GetReaderInformation" : "Inventory_G2";
  const std::string command = "valgrind --tool=callgrind --callgrind-out-file=" + std::string(out) +
                              " --toggle-collect=" + toggle + " " + self + " --count " + what +
                              " " + name_of(link) + " " + std::to_string(tags) + " " +
                              std::to_string(kExchanges) + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) {
    unlink(out);
    return -1;
  }
  std::ifstream file(out);
  std::string line;
  long total = -1;
  while (std::getline(file, line)) {
    if (line.rfind("summary:", 0) == 0 || line.rfind("totals:", 0) == 0) {
      total = std::atol(line.c_str() + line.find(':') + 1);
    }
  }
  unlink(out);
  // kExchanges + 1 ran inside the collection; the first is counted too.
  return total < 0 ? -1 : total / (kExchanges + 1);
}

void instructions(const char* self) {
  if (std::system("valgrind --version >/dev/null 2>&1") != 0) {
    std::printf("instructions: valgrind is not on the PATH\n");
    return;
  }
  for (const Link link : kLinks) {
    std::printf("instructions per exchange, %s: information %ld", name_of(link),
                instructions_per_exchange(self, "information", link, 1));
    for (const int tags : {1, 100, 200, 400}) {
      std::printf(", inventory of %d %ld", tags,
                  instructions_per_exchange(self, "inventory", link, tags));
    }
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  bool quick = false;
  bool count_instructions = true;
  bool exchanges_only = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--count" && i + 4 < argc) {
      return count_mode(argv[i + 1], argv[i + 2], std::atoi(argv[i + 3]), std::atoi(argv[i + 4]));
    }
    if (arg == "--quick") quick = true;
    if (arg == "--no-instructions") count_instructions = false;
    if (arg == "--fair-turns") {
      fair_turns(quick);
      return 0;
    }
    if (arg == "--exchanges") exchanges_only = true;
  }
  std::printf(
      "medians in us [10th-90th percentile]; ratio: library over bare, median of the "
      "runs [range]; pty times less the 10-ms read interval\n");
  exchanges(200, quick);
  if (exchanges_only) return 0;
  tag_scaling(quick);
  port_scaling(quick);
  threads(quick);
  fair_turns(quick);
  if (count_instructions && !quick) instructions(argv[0]);
  return 0;
}

// What a capture file costs an exchange: a 200-tag inventory over TCP
// loopback against the in-process simulator, with the capture on and off in
// alternating blocks of rounds (each "on" block a fresh file). What the
// exchange pays is queueing its blocks; the writer's disk work runs beside
// it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tools/sim/sim_server.h"

namespace {

constexpr int kTags = 200;
constexpr int kBlock = 25;
constexpr int kRepeats = 5;
// The inventory's reply ends on Status 1.
constexpr int kInventoryDone = 1;

bool inventory(int index) {
  unsigned char address = 0x00;
  unsigned char none[2] = {};
  static std::vector<unsigned char> records(6000);
  unsigned char first = 0;
  int bytes = 0;
  int count = 0;
  return Inventory_G2(&address, 0x04, 0x00, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0,
                      records.data(), &first, &bytes, &count, index) == kInventoryDone &&
         count == kTags;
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

std::string capture_path() {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") +
         "/quorlin-bench-capture.pcapng";
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 200;
  if (rounds < 1) return 2;
  quorlin::sim::ReaderConfig config;
  config.reply_delay_ms = 0;
  config.frame_gap_ms = 0;
  quorlin::sim::ReaderModel model(config, quorlin::sim::TagField::generated(kTags));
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
  const std::string path = capture_path();
  const auto once = [index] { return inventory(index); };
  for (int i = 0; i < 20; ++i) (void)inventory(index);  // warm-up
  // Blocks of rounds, on and off in turn: the capture runs through each
  // "on" block, so that its start and stop stay out of the rounds. Each
  // repeat gives a ratio of medians; their median is the figure.
  std::vector<double> ratios;
  std::vector<double> all_on;
  std::vector<double> all_off;
  for (int repeat = 0; repeat < kRepeats; ++repeat) {
    std::vector<double> on;
    std::vector<double> off;
    for (int done = 0; done < rounds; done += kBlock) {
      if (StartFrameCapture(path.c_str()) != ResultOk) return 1;
      for (int i = 0; i < kBlock; ++i) on.push_back(microseconds(once));
      if (StopFrameCapture() != ResultOk) return 1;
      for (int i = 0; i < kBlock; ++i) off.push_back(microseconds(once));
    }
    ratios.push_back(median(on) / median(off));
    all_on.insert(all_on.end(), on.begin(), on.end());
    all_off.insert(all_off.end(), off.begin(), off.end());
  }
  (void)CloseNetPort(index);
  server.stop();
  server.join();
  std::remove(path.c_str());

  std::sort(ratios.begin(), ratios.end());
  std::printf(
      "inventory of %d tags over TCP loopback: %d repeats of %d rounds in alternating blocks "
      "of %d\n",
      kTags, kRepeats, rounds, kBlock);
  std::printf("capture off %9.1f us (median)\n", median(all_off));
  std::printf("capture on  %9.1f us (median)\n", median(all_on));
  std::printf("ratio       %9.3f  (median of the repeats; %.3f to %.3f; at most 1.10)\n",
              median(ratios), ratios.front(), ratios.back());
  return 0;
}

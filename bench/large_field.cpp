// A field too large for one reply (2000 tags, one shared 85-bit prefix) over
// TCP loopback against the in-process simulator: the whole field taken in
// parts as quorlin inventory and the gateway take it (overflowing and empty
// parts, a reconnect after each overflow), beside the bare work of moving
// the same tags in the parts that fit and hold tags, known beforehand. The
// ratio is what finding the parts costs. The two alternate round by round.
//   build/bin/quorlin-bench-field [rounds] [tags]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "bench/compare.h"
#include "tools/common/split_inventory.h"
#include "tools/sim/sim_server.h"

namespace {

using quorlin::tools::InventoryMask;
using quorlin::tools::PartEnd;
using quorlin::tools::PartResult;

constexpr std::size_t kRecordBuffer = 6000;
// Inventory Status of a complete reply.
constexpr int kInventoryDone = 1;
constexpr int kInventoryDoneAtLimit = 2;
constexpr unsigned char kMaskOn = 1;

bool overflowed = false;

void on_frame(void*, int, int direction, const unsigned char*, int) {
  if (direction == TraceSent) overflowed = false;
  if (direction == TraceOverflow) overflowed = true;
}

class Link {
 public:
  explicit Link(int tcp_port) : tcp_port_(tcp_port) {}
  ~Link() { (void)CloseNetPort(index_); }
  bool open() { return OpenNetPort(tcp_port_, "127.0.0.1", &address_, &index_) == ResultOk; }

  // One inventory of the mask's part, as the tools make it.
  PartResult part(const InventoryMask& mask) {
    std::vector<unsigned char> records(kRecordBuffer);
    std::vector<unsigned char> bits = mask.bits;
    bits.push_back(0);
    unsigned char at[2] = {static_cast<unsigned char>(mask.bit_address >> 8),
                           static_cast<unsigned char>(mask.bit_address)};
    unsigned char first = 0;
    int bytes = 0;
    int tags = 0;
    const int result =
        Inventory_G2(&address_, 4, 0, mask.bank, at, static_cast<unsigned char>(mask.bit_count),
                     bits.data(), mask.bit_count > 0 ? kMaskOn : 0, 0, 0, 0, 0, 0, 0, 0,
                     records.data(), &first, &bytes, &tags, index_);
    if (result == ResultCommError && overflowed) {
      // The rest of the reply stays in the link: connect again.
      (void)CloseNetPort(index_);
      if (!open()) return {PartEnd::Failed, ResultCommError};
      return {PartEnd::Overflowed, result};
    }
    if (result != kInventoryDone && result != kInventoryDoneAtLimit)
      return {PartEnd::Failed, result};
    return {PartEnd::Fitted, ResultOk, static_cast<std::size_t>(tags)};
  }

 private:
  int tcp_port_;
  unsigned char address_ = 0xFF;
  int index_ = -1;
};

// One comparison against a simulator with this reply timing; false when a
// round went wrong.
bool run(int rounds, int tags, std::uint32_t reply_delay_ms, std::uint32_t frame_gap_ms) {
  quorlin::sim::ReaderConfig config;
  config.reply_delay_ms = reply_delay_ms;
  config.frame_gap_ms = frame_gap_ms;
  quorlin::sim::ReaderModel model(config, quorlin::sim::TagField::generated(tags));
  quorlin::sim::ServerOptions options;
  options.tcp = 0;
  quorlin::sim::SimServer server(model, options);
  std::string error;
  if (!server.launch(&error)) {
    std::fprintf(stderr, "simulator: %s\n", error.c_str());
    return false;
  }
  Link link(server.tcp_port());
  if (!link.open()) return false;

  // The parts that fit and hold tags, from one split: the bare side's work.
  std::vector<InventoryMask> leaves;
  quorlin::tools::SplitSummary split;
  const auto split_round = [&](std::vector<InventoryMask>* found) {
    std::size_t total = 0;
    split = quorlin::tools::split_inventory(quorlin::tools::whole_field(),
                                            [&](const InventoryMask& mask) {
                                              const PartResult part = link.part(mask);
                                              if (part.end == PartEnd::Fitted && part.tags > 0) {
                                                total += part.tags;
                                                if (found != nullptr) found->push_back(mask);
                                              }
                                              return part;
                                            });
    return split.result == ResultOk && !split.overflowed && total == static_cast<std::size_t>(tags);
  };
  if (!split_round(&leaves)) {
    std::fprintf(stderr, "the split did not find the %d tags\n", tags);
    return false;
  }
  const quorlin::tools::SplitSummary first = split;
  const auto library = [&] { return split_round(nullptr); };
  const auto bare = [&] {
    std::size_t total = 0;
    for (const InventoryMask& mask : leaves) {
      const PartResult part = link.part(mask);
      if (part.end != PartEnd::Fitted) return false;
      total += part.tags;
    }
    return total == static_cast<std::size_t>(tags);
  };
  quorlin::bench::Rounds plan;
  plan.warmup = 1;
  plan.rounds = rounds;
  plan.repeats = 3;
  const quorlin::bench::Comparison c = quorlin::bench::compare(plan, library, bare);
  std::printf(
      "%d tags, replies after %u ms with %u ms between frames: %d inventories (%d parts split "
      "unasked, %d splits, masks up to %d bits) beside the %zu parts that hold them\n",
      tags, reply_delay_ms, frame_gap_ms, first.parts, first.inferred, first.splits,
      first.deepest_bits, leaves.size());
  quorlin::bench::print_comparison("field in parts", c);
  server.stop();
  server.join();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 6;
  const int tags = argc > 2 ? std::atoi(argv[2]) : 2000;
  if (rounds < 1 || tags < 1 || tags > 5000) return 2;
  (void)SetFrameTrace(on_frame, nullptr);
  // No reader time at all: what the parts cost the host; then the
  // simulator's own pace, closer to a reader's.
  if (!run(rounds, tags, 0, 0)) return 1;
  const quorlin::sim::ReaderConfig paced;
  if (!run(rounds, tags, paced.reply_delay_ms, paced.frame_gap_ms)) return 1;
  return 0;
}

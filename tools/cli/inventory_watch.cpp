#include "tools/cli/inventory_watch.h"

#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>

#include "api/quorlin.h"
#include "tools/cli/field_inventory.h"
#include "tools/cli/frame_log.h"
#include "tools/cli/interrupt.h"
#include "tools/common/hex.h"
#include "tools/common/utc_time.h"

namespace quorlin::cli {
namespace {

using Clock = std::chrono::steady_clock;
// A terminal's table is redrawn at most this often; on a pipe, the tags
// read again since their last line get a new one this often.
constexpr auto kStatusEvery = std::chrono::milliseconds(100);
constexpr auto kSummaryEvery = std::chrono::seconds(1);

struct Seen {
  bool is_epc = true;  // else a record that held no EPC
  std::string first_seen;
  std::string last_seen;
  long reads = 0;
  long reported = 0;  // reads when its last line went out
  Clock::time_point last{};
};

// Whether stdout's reader has gone (a closed pipe): a watch that only
// writes now and then must not outlive the program reading it.
bool output_closed() {
  pollfd out{STDOUT_FILENO, 0, 0};
  return poll(&out, 1, 0) == 1 && (out.revents & (POLLERR | POLLHUP)) != 0;
}

class Watch {
 public:
  Watch(const WatchOptions& options, const OutputOptions& output)
      : options_(options), output_(output), live_(!output.json && isatty(STDOUT_FILENO) != 0) {}

  bool done() const {
    if (interrupted() || closed_) return true;
    if (options_.count > 0 && rounds_ >= options_.count) return true;
    return options_.duration > 0 && seconds() >= options_.duration;
  }

  void round(int result, const tools::SplitSummary& split, const std::vector<TagRecord>& tags) {
    ++rounds_;
    if (result != ResultOk) {
      ++failed_;
      if (!live_)
        report("inventory",
               "round " + std::to_string(rounds_) + " failed: " + inventory_failure(result, split),
               kExitFailed);
    }
    for (const TagRecord& tag : tags) note(tag);
    if (live_) {
      table(false);
    } else if (Clock::now() - last_summary_ >= kSummaryEvery) {
      summary();
    }
    closed_ = closed_ || output_closed();
  }

  int finish() {
    if (live_) table(true);
    std::fflush(stdout);
    std::fprintf(stderr, "quorlin: inventory: %zu unique tags, %ld rounds, %ld failed, %.1f s\n",
                 seen_.size(), rounds_, failed_, seconds());
    return rounds_ > failed_ || rounds_ == 0 ? kExitOk : kExitFailed;
  }

 private:
  double seconds() const { return std::chrono::duration<double>(Clock::now() - start_).count(); }

  void note(const TagRecord& tag) {
    const bool is_epc = tag.raw.empty();
    const std::vector<std::uint8_t>& key = is_epc ? tag.epc : tag.raw;
    const std::string now = tools::utc_now_text();
    auto [it, fresh] = seen_.try_emplace(key, Seen{is_epc, now, now, 0, 0, Clock::now()});
    Seen& seen = it->second;
    ++seen.reads;
    seen.last_seen = now;
    seen.last = Clock::now();
    if (fresh && !live_) line(key, is_epc, seen);
  }

  // One tag's line on a pipe: when first seen, then in each summary while
  // it is read again.
  void line(const std::vector<std::uint8_t>& key, bool is_epc, Seen& seen) {
    const std::string hex = tools::to_hex(key, "");
    const nlohmann::json data = {{is_epc ? "epc" : "record", hex},
                                 {"first_seen", seen.first_seen},
                                 {"last_seen", seen.last_seen},
                                 {"reads", seen.reads}};
    print(output_, data, [&](std::FILE* out) {
      std::fprintf(out, "%s%s %s %ld %s\n", is_epc ? "" : "record ", hex.c_str(),
                   seen.first_seen.c_str(), seen.reads, seen.last_seen.c_str());
    });
    seen.reported = seen.reads;
    if (std::ferror(stdout) != 0) closed_ = true;
  }

  void summary() {
    last_summary_ = Clock::now();
    for (auto& [key, seen] : seen_) {
      if (seen.reads != seen.reported) line(key, seen.is_epc, seen);
    }
  }

  // The terminal's table, most recently read first, as many rows as fit,
  // under a status line: unique tags, rounds per second, failures.
  void table(bool last) {
    if (!last && Clock::now() - last_status_ < kStatusEvery) return;
    last_status_ = Clock::now();
    winsize size{};
    const int rows =
        ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 4 ? size.ws_row - 3 : 20;
    std::vector<const std::pair<const std::vector<std::uint8_t>, Seen>*> order;
    for (const auto& entry : seen_) order.push_back(&entry);
    std::sort(order.begin(), order.end(),
              [](const auto* a, const auto* b) { return a->second.last > b->second.last; });
    const double s = seconds();
    std::printf("\033[H\033[J%zu unique tags, %ld rounds (%.1f/s), %ld failed\n", seen_.size(),
                rounds_, s > 0 ? static_cast<double>(rounds_) / s : 0.0, failed_);
    std::printf("%-32s %8s  %-24s  %-24s\n", "EPC", "READS", "FIRST SEEN", "LAST SEEN");
    int shown = 0;
    for (const auto* entry : order) {
      if (shown++ == rows) break;
      std::printf("%-32s %8ld  %-24s  %-24s\n", tools::to_hex(entry->first, "").c_str(),
                  entry->second.reads, entry->second.first_seen.c_str(),
                  entry->second.last_seen.c_str());
    }
    std::fflush(stdout);
  }

  const WatchOptions& options_;
  const OutputOptions& output_;
  const bool live_;
  const Clock::time_point start_ = Clock::now();
  Clock::time_point last_status_{};
  Clock::time_point last_summary_ = Clock::now();
  std::map<std::vector<std::uint8_t>, Seen> seen_;
  long rounds_ = 0;
  long failed_ = 0;
  bool closed_ = false;
};

}  // namespace

std::string inventory_failure(int result, const tools::SplitSummary& split) {
  if (split.overflowed || (result == ResultCommError && last_receive_overflowed())) {
    return "the reply outgrew 6000 bytes, and no EPC mask bit divides its tags";
  }
  return GetResultText(result);
}

int run_watch(Connection& connection, const InventoryTarget& target, const WatchOptions& options,
              const OutputOptions& output) {
  stop_on_interrupt(/*and_terminate=*/true);
  // A closed pipe ends the watch through a failed write, not a signal.
  signal(SIGPIPE, SIG_IGN);
  Watch watch(options, output);
  while (!watch.done()) {
    std::vector<TagRecord> tags;
    tools::SplitSummary split;
    const int result = inventory_field(connection, target, &tags, &split);
    watch.round(result, split, tags);
  }
  return watch.finish();
}

}  // namespace quorlin::cli

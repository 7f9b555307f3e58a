#include "tools/cli/inventory_watch.h"

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <map>

#include "api/quorlin.h"
#include "tools/cli/frame_log.h"
#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

using Clock = std::chrono::steady_clock;
// A terminal's status line is redrawn at most this often.
constexpr auto kStatusEvery = std::chrono::milliseconds(100);

volatile sig_atomic_t interrupted = 0;
void on_interrupt(int) {
  interrupted = 1;
}

struct Seen {
  std::string first_seen;
  long reads = 0;
};

// Now in UTC, ISO 8601 with milliseconds.
std::string utc_now() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch());
  tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  std::snprintf(text + length, sizeof text - length, ".%03dZ", static_cast<int>(ms.count() % 1000));
  return text;
}

class Watch {
 public:
  Watch(const WatchOptions& options, const OutputOptions& output)
      : options_(options), output_(output), live_(!output.json && isatty(STDOUT_FILENO) != 0) {}

  bool done() const {
    if (interrupted != 0) return true;
    if (options_.count > 0 && rounds_ >= options_.count) return true;
    return options_.duration > 0 && seconds() >= options_.duration;
  }

  void round(int result, const std::vector<TagRecord>& tags) {
    ++rounds_;
    if (result != ResultOk) {
      ++failed_;
      if (!live_)
        report("inventory",
               "round " + std::to_string(rounds_) + " failed: " + inventory_failure(result),
               kExitFailed);
    }
    for (const TagRecord& tag : tags) note(tag);
    status(false);
  }

  int finish() {
    if (live_) std::printf("\r\033[K");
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
    auto [it, fresh] = seen_.try_emplace(key, Seen{utc_now(), 0});
    ++it->second.reads;
    if (!fresh) return;
    const std::string hex = tools::to_hex(key, "");
    const nlohmann::json line = {{is_epc ? "epc" : "record", hex},
                                 {"first_seen", it->second.first_seen},
                                 {"reads", it->second.reads}};
    if (live_) std::printf("\r\033[K");
    print(output_, line, [&](std::FILE* out) {
      std::fprintf(out, "%s%s %s %ld\n", is_epc ? "" : "record ", hex.c_str(),
                   it->second.first_seen.c_str(), it->second.reads);
    });
    status(true);
  }

  // The terminal's status line: unique tags, rounds per second, failures.
  void status(bool now) {
    if (!live_ || (!now && Clock::now() - last_status_ < kStatusEvery)) return;
    last_status_ = Clock::now();
    const double s = seconds();
    std::printf("\r\033[K%zu unique tags, %ld rounds (%.1f/s), %ld failed", seen_.size(), rounds_,
                s > 0 ? static_cast<double>(rounds_) / s : 0.0, failed_);
    std::fflush(stdout);
  }

  const WatchOptions& options_;
  const OutputOptions& output_;
  const bool live_;
  const Clock::time_point start_ = Clock::now();
  Clock::time_point last_status_{};
  std::map<std::vector<std::uint8_t>, Seen> seen_;
  long rounds_ = 0;
  long failed_ = 0;
};

}  // namespace

std::string inventory_failure(int result) {
  if (result == ResultCommError && last_receive_overflowed()) {
    return "the reply outgrew 6000 bytes; narrow the inventory with --mask";
  }
  return GetResultText(result);
}

int run_watch(Connection& connection, const InventoryTarget& target, const WatchOptions& options,
              const OutputOptions& output) {
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  Watch watch(options, output);
  while (!watch.done()) {
    std::vector<TagRecord> tags;
    const int result = inventory_once(connection, &tags, target);
    watch.round(result, tags);
  }
  return watch.finish();
}

}  // namespace quorlin::cli

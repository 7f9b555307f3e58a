// A progress line for the tool's long operations (scan, calibration waits,
// a large-field inventory, buffer drain): a counter, and the time left
// where the total is known, redrawn on stderr at most ten times a second.
// Shown only when stderr is a terminal and --json is off; a pipe or a
// script sees nothing of it.
#ifndef QUORLIN_TOOLS_CLI_PROGRESS_H_
#define QUORLIN_TOOLS_CLI_PROGRESS_H_

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace quorlin::cli {

class Progress {
 public:
  // what names the operation ("scan"); json is --json.
  Progress(const char* what, bool json);
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  // Clears the line.
  ~Progress();

  // done of total steps (total 0: not known), with an optional detail
  // ("312 tags"); the time left follows from the pace so far.
  void update(long done, long total, const std::string& detail = {});
  // Seconds left at most of a wait that the tool knows the bound of.
  void wait(double seconds_left, const std::string& detail = {});

  bool shown() const { return shown_; }

 private:
  void draw(const std::string& text, bool force);

  using Clock = std::chrono::steady_clock;
  const std::string what_;
  const bool shown_;
  const Clock::time_point start_ = Clock::now();
  Clock::time_point last_draw_{};
  std::size_t drawn_ = 0;
};

// A countdown beside one long blocking call (a calibration, a buffer read):
// redrawn from a thread of its own while the call runs, cleared when it
// goes. Nothing at all where a Progress would not show.
class WaitProgress {
 public:
  WaitProgress(const char* what, bool json, double at_most_seconds, std::string detail);
  WaitProgress(const WaitProgress&) = delete;
  WaitProgress& operator=(const WaitProgress&) = delete;
  ~WaitProgress();

 private:
  Progress progress_;
  std::mutex mutex_;
  std::condition_variable stop_;
  bool stopping_ = false;
  std::thread ticker_;
};

// "1 min 05 s", "12 s": a duration as the progress line shows it.
std::string duration_text(double seconds);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_PROGRESS_H_

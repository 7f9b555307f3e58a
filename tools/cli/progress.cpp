/*
 * Draws one progress line on stderr, rewritten in place after a carriage return. update and wait
 * compose the text; draw limits the rate and remembers the length for padding and clearing.
 * WaitProgress calls wait from a ticker thread until its destructor stops and joins it. Progress
 * has no lock of its own, so two threads must not draw on one object at once.
 */
#include "tools/cli/progress.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quorlin::cli {
namespace {

constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

}  // namespace

std::string duration_text(double seconds) {
  // Rounding comes before the split, so 59.6 becomes "1 min 00 s" and not "60 s"; a negative time
  // shows as "0 s".
  const long whole = std::lround(std::max(0.0, seconds));
  char text[32];
  if (whole >= 60) {
    std::snprintf(text, sizeof text, "%ld min %02ld s", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%ld s", whole);
  }
  return text;
}

Progress::Progress(const char* what, bool json)
    : what_(what), shown_(!json && isatty(STDERR_FILENO) != 0) {}

Progress::~Progress() {
  if (!shown_ || drawn_ == 0) return;
  std::fprintf(stderr, "\r%*s\r", static_cast<int>(drawn_), "");
  std::fflush(stderr);
}

void Progress::update(long done, long total, const std::string& detail) {
  if (!shown_) return;
  std::string text = what_ + ": " + std::to_string(done);
  if (total > 0) text += "/" + std::to_string(total);
  if (!detail.empty()) text += ", " + detail;
  if (total > 0 && done > 0 && done < total) {
    const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
    // With 25 of 100 done after 10 s, this is 10 / 25 * 75, so 30 s left. The test for done > 0
    // keeps the division off zero.
    text += ", " +
            duration_text(elapsed / static_cast<double>(done) * static_cast<double>(total - done)) +
            " left";
  }
  draw(text, done == total);
}

void Progress::wait(double seconds_left, const std::string& detail) {
  if (!shown_) return;
  std::string text = what_ + ": ";
  if (!detail.empty()) text += detail + ", ";
  draw(text + "up to " + duration_text(seconds_left) + " left", false);
}

WaitProgress::WaitProgress(const char* what, bool json, double at_most_seconds, std::string detail)
    : progress_(what, json) {
  if (!progress_.shown()) return;
  // The first line at once, so that even a short wait is seen to start.
  progress_.wait(at_most_seconds, detail);
  ticker_ = std::thread([this, at_most_seconds, detail = std::move(detail)] {
    const auto start = std::chrono::steady_clock::now();
    std::unique_lock<std::mutex> lock(mutex_);
    // wait_for gives up the lock while it sleeps and returns the predicate: false after 100 ms
    // means redraw, true ends the loop.
    while (!stop_.wait_for(lock, kRedrawEvery, [this] { return stopping_; })) {
      const double elapsed =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      progress_.wait(at_most_seconds - elapsed, detail);
    }
  });
}

WaitProgress::~WaitProgress() {
  if (!ticker_.joinable()) return;
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_one();
  // The thread uses progress_ and mutex_, so it must have ended before the members are destroyed;
  // progress_ then clears the line.
  ticker_.join();
}

void Progress::draw(const std::string& text, bool force) {
  const Clock::time_point now = Clock::now();
  if (!force && now - last_draw_ < kRedrawEvery) return;
  last_draw_ = now;
  // Pad over what the last line had, so no tail of it stays.
  const int pad = drawn_ > text.size() ? static_cast<int>(drawn_ - text.size()) : 0;
  std::fprintf(stderr, "\r%s%*s", text.c_str(), pad, "");
  std::fflush(stderr);
  drawn_ = text.size();
}

}  // namespace quorlin::cli

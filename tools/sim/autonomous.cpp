/*
 * Works out which frames fall due from the times its caller passes in, with no timer or thread of
 * its own. due() first fires the repeated trigger inputs, then walks the rounds up to now, and
 * next_due() tells the caller when to ask again. The settings are read through a reference, so a
 * new interval counts from the next call.
 */
#include "tools/sim/autonomous.h"

#include <algorithm>

namespace quorlin::sim {
namespace {

// A reader that fell behind catches up this many rounds at most.
constexpr std::uint64_t kMaxCatchUpRounds = 50;

}  // namespace

std::uint32_t Autonomous::period_ms() const {
  // At least 1 ms: with an interval of 0 the loop in due() would never move on.
  return std::max<std::uint32_t>(1, std::uint32_t{settings_.inventory_interval} * kIntervalUnitMs);
}

void Autonomous::advance(std::uint64_t now_ms) {
  if (!started_) {
    started_ = true;
    clock_.set(kClockStart, now_ms);
  }
  now_ms_ = std::max(now_ms_, now_ms);
}

void Autonomous::on_request(std::uint64_t now_ms) {
  advance(now_ms);
  hold_until_ms_ = now_ms_ + kCommandWindowMs;
}

void Autonomous::mode_changed(std::uint64_t now_ms) {
  advance(now_ms);
  next_round_ms_ = now_ms_;
  trigger_until_ms_ = 0;
  next_trigger_ms_ = now_ms_ + trigger_every_ms_;
}

void Autonomous::trigger(std::uint64_t now_ms) {
  advance(now_ms);
  if (settings_.work_mode != kTriggerMode) return;
  const std::uint32_t length = settings_.trigger_time == 0
                                   ? period_ms()
                                   : std::uint32_t{settings_.trigger_time} * kTriggerTimeUnitMs;
  // An input while the window is still open only extends it; the rounds keep their rhythm.
  if (trigger_until_ms_ <= now_ms_) next_round_ms_ = now_ms_;
  trigger_until_ms_ = now_ms_ + length;
}

bool Autonomous::sends_at(std::uint64_t at) const {
  if (settings_.work_mode == kActiveMode) return true;
  return settings_.work_mode == kTriggerMode && at < trigger_until_ms_;
}

std::vector<DueFrame> Autonomous::due(std::uint64_t now_ms) {
  advance(now_ms);
  std::vector<DueFrame> frames;
  if (settings_.work_mode == kTriggerMode && trigger_every_ms_ != 0) {
    if (next_trigger_ms_ + kMaxCatchUpRounds * trigger_every_ms_ < now_ms_) {
      next_trigger_ms_ = now_ms_;
    }
    while (next_trigger_ms_ <= now_ms_) {
      trigger(next_trigger_ms_);
      next_trigger_ms_ += trigger_every_ms_;
    }
  }
  const std::uint64_t period = period_ms();
  // A long gap is dropped, not replayed: with a period of 100 and a round due at 1000, a call at
  // 6001 passes the limit of 6000 and starts again at 6001.
  if (next_round_ms_ + kMaxCatchUpRounds * period < now_ms_) next_round_ms_ = now_ms_;
  while (next_round_ms_ <= now_ms_ && sends_at(next_round_ms_)) {
    // A round inside the command window is skipped, not postponed, and uses up no sequence
    // numbers, so a listener sees no gap.
    if (next_round_ms_ >= hold_until_ms_) round(next_round_ms_, &frames);
    next_round_ms_ += period;
  }
  return frames;
}

std::optional<std::uint64_t> Autonomous::next_due() const {
  std::optional<std::uint64_t> next;
  // This can be early: with rounds at 1200 and 1400 and a hold until 1300 it gives 1300, when
  // due() still returns nothing.
  if (sends_at(next_round_ms_)) next = std::max(next_round_ms_, hold_until_ms_);
  if (settings_.work_mode == kTriggerMode && trigger_every_ms_ != 0) {
    next = std::min(next.value_or(next_trigger_ms_), next_trigger_ms_);
  }
  return next;
}

void Autonomous::round(std::uint64_t at, std::vector<DueFrame>* out) {
  const ClockBytes when = clock_.read(at);
  for (const Tag& tag : field_.tags) {
    const Bytes epc = tag.epc();
    out->push_back({at, tools::encode_active_frame(address_, {sequence_, kActiveAntenna, epc})});
    ++sequence_;
    buffer_.seen(epc, kActiveAntenna, when);
  }
}

}  // namespace quorlin::sim

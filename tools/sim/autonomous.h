// What the simulated reader sends by itself in its autonomous modes. In
// active mode it runs an inventory round every inventory interval and sends
// one frame per tag in its field; in trigger mode it does so for the trigger
// time after an input. Every tag it sees goes into its record buffer.
//
// Each frame carries a sequence number that counts every frame sent
// (active_frame.h), so a listener counts lost frames by the gaps.
//
// A request pauses the output for a command window, so that the reply and
// the next request or two are not mixed with active frames.
#ifndef QUORLIN_TOOLS_SIM_AUTONOMOUS_H_
#define QUORLIN_TOOLS_SIM_AUTONOMOUS_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/common/active_frame.h"
#include "tools/sim/reader_clock.h"
#include "tools/sim/reader_settings.h"
#include "tools/sim/record_buffer.h"
#include "tools/sim/tag_field.h"

namespace quorlin::sim {

inline constexpr std::uint8_t kActiveAntenna = 0x01;
inline constexpr std::uint32_t kCommandWindowMs = 300;
// Units of the inventory interval and the trigger time.
inline constexpr std::uint32_t kIntervalUnitMs = 10;
inline constexpr std::uint32_t kTriggerTimeUnitMs = 1000;

// A frame and the time it is due.
struct DueFrame {
  std::uint64_t due_ms;
  Bytes bytes;
};

class Autonomous {
 public:
  Autonomous(const std::uint8_t& address, const TagField& field, const ReaderSettings& settings)
      : address_(address), field_(field), settings_(settings) {}

  // Every call tells the time; it never goes back.
  void on_request(std::uint64_t now_ms);
  // The work mode has just changed: rounds start afresh.
  void mode_changed(std::uint64_t now_ms);
  // The trigger input fires (trigger mode only).
  void trigger(std::uint64_t now_ms);
  // Fires the trigger input every `ms` while in trigger mode; 0: never.
  void set_trigger_every(std::uint32_t ms) { trigger_every_ms_ = ms; }

  // The frames of every round due by now_ms, in order.
  std::vector<DueFrame> due(std::uint64_t now_ms);
  // When the next frames or input are due, if any will be.
  std::optional<std::uint64_t> next_due() const;

  std::uint64_t now() const { return now_ms_; }
  RecordBuffer& buffer() { return buffer_; }
  ReaderClock& clock() { return clock_; }

 private:
  std::uint32_t period_ms() const;
  bool sends_at(std::uint64_t at) const;
  void advance(std::uint64_t now_ms);
  void round(std::uint64_t at, std::vector<DueFrame>* out);

  const std::uint8_t& address_;
  const TagField& field_;
  const ReaderSettings& settings_;
  RecordBuffer buffer_;
  ReaderClock clock_;
  std::uint16_t sequence_ = 0;
  std::uint64_t now_ms_ = 0;
  std::uint64_t next_round_ms_ = 0;
  std::uint64_t hold_until_ms_ = 0;
  std::uint64_t trigger_until_ms_ = 0;
  std::uint64_t next_trigger_ms_ = 0;
  std::uint32_t trigger_every_ms_ = 0;
  bool started_ = false;  // the clock runs from the first time told
};

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_AUTONOMOUS_H_

// Running ROSpecs: their start and stop triggers, the AISpecs in turn with
// their own stop triggers, one inventory round at a time, and the reports
// their ROReportSpec asks for.
#include <algorithm>

#include "tools/gateway/llrp/constants.h"
#include "tools/gateway/llrp/session.h"

namespace quorlin::llrp {
namespace {

// The reader's Q for a tag population: 2^Q slots for the tags expected.
std::uint8_t q_for(std::optional<std::uint16_t> population) {
  // Without a population 16 tags are assumed, giving Q 4. For 100 tags Q is 7, as 64 slots are too
  // few and 128 are enough; 0 or 1 tag gives 0, and the limit is 15.
  std::uint8_t q = 0;
  const std::uint32_t tags = population.value_or(16);
  while ((1u << q) < tags && q < 15) ++q;
  return q;
}

InventoryRound round_for(const AiSpec& ai) {
  InventoryRound round;
  for (std::uint16_t antenna : ai.antennas) {
    // Antenna 0 stands for all antennas in LLRP, so it discards the bits gathered so far.
    // Otherwise antenna n sets bit n - 1: antennas 1 and 3 give mask 5.
    if (antenna == 0) {
      round.antenna_mask = 0;
      break;
    }
    if (antenna <= 8) round.antenna_mask |= static_cast<std::uint8_t>(1u << (antenna - 1));
  }
  round.q = q_for(std::nullopt);
  for (const auto& inventory : ai.inventories) {
    for (const auto& antenna : inventory.antennas) {
      if (!antenna.inventory) continue;
      const InventoryCommand& command = *antenna.inventory;
      // One round serves the whole AISpec, so where several inventory commands set the same value,
      // the last one wins.
      if (command.session) round.session = command.session;
      if (command.tag_population) round.q = q_for(command.tag_population);
      if (!command.filters.empty()) round.mask = command.filters.front();
    }
  }
  return round;
}

}  // namespace

const ReportSpec& Session::report_spec(const RoSpec& spec) const {
  return spec.report ? *spec.report : config_.report;
}

void Session::enable(RoSpec& spec, Now now, std::vector<Message>& out) {
  // Enabling a ROSpec that is inactive or active does nothing, so a repeated request neither
  // restarts it nor moves its period.
  if (spec.state != rospec_state::kDisabled) return;
  spec.state = rospec_state::kInactive;
  if (spec.start_type == trigger::kImmediate) start(spec, now, out);
  if (spec.start_type == trigger::kPeriodic) {
    next_periodic_ms_[spec.id] = now.ms + spec.period_offset_ms;
  }
}

void Session::start(RoSpec& spec, Now now, std::vector<Message>& out) {
  // One ROSpec runs at a time: a second one waits for its turn by its
  // period, or is refused by START_ROSPEC's state check while inactive.
  if (running_) {
    // A different ROSpec that is still running is stopped here, which sends its report and end
    // event. This must precede the assignment to running_ below, because stop() resets it.
    RoSpec& other = rospecs_.at(running_->rospec_id);
    if (&other != &spec) stop(other, now, out);
  }
  spec.state = rospec_state::kActive;
  running_ = Running{spec.id, 0, now.ms, now.ms, now.ms, {}};
  event(rospec_event_message(next_id(), now.utc_us, rospec_event::kStart, spec.id),
        event_type::kRoSpecEvent, out);
}

void Session::stop(RoSpec& spec, Now now, std::vector<Message>& out) {
  // This return lets callers stop a ROSpec without checking its state first. After a real stop
  // running_ is empty, so code that used it must test it again.
  if (spec.state != rospec_state::kActive) return;
  spec.state = rospec_state::kInactive;
  running_.reset();
  // With no report trigger the tallies are kept, and GET_REPORT can still fetch them.
  if (report_spec(spec).trigger != report_trigger::kNone) report(report_spec(spec), out);
  event(rospec_event_message(next_id(), now.utc_us, rospec_event::kEnd, spec.id),
        event_type::kRoSpecEvent, out);
  if (spec.start_type == trigger::kPeriodic) {
    // The next period counts from this run's start, as a timetable does.
    auto& next = next_periodic_ms_[spec.id];
    while (next <= now.ms) next += spec.period_ms;
  }
}

// Needs a running ROSpec, as the times are measured from running_. Other stop types never end the
// AISpec here, leaving it to the ROSpec's own stop.
bool Session::ai_spec_done(const AiSpec& ai, Now now) const {
  switch (ai.stop_type) {
    case trigger::kDuration:
      return now.ms - running_->ai_started_ms >= ai.duration_ms;
    case trigger::kTagObservation: {
      const TagObservation& observation = *ai.observation;
      if (observation.timeout_ms != 0 &&
          now.ms - running_->ai_started_ms >= observation.timeout_ms) {
        return true;
      }
      // ai_seen holds EPCs alone, so a tag read on two antennas counts once towards N.
      if (observation.type == trigger::kUponNTags) {
        return running_->ai_seen.size() >= observation.tags;
      }
      // The idle time starts only after a first tag, and repeated reads do not extend it. With the
      // last new tag at 2000 and 500 ms idle, the AISpec ends from 2500 on.
      return !running_->ai_seen.empty() &&
             now.ms - running_->last_new_tag_ms >= observation.idle_ms;
    }
    default:
      return false;
  }
}

void Session::end_ai_spec(RoSpec& spec, Now now, std::vector<Message>& out) {
  // Taken before ai_index moves on, since the event names the AISpec that ended, counting from
  // one.
  const auto index = static_cast<std::uint16_t>(running_->ai_index + 1);
  if (report_spec(spec).trigger == report_trigger::kEndOfAiSpec) report(report_spec(spec), out);
  event(ai_spec_end_event(next_id(), now.utc_us, spec.id, index), event_type::kAiSpecEvent, out);
  running_->ai_index++;
  running_->ai_started_ms = now.ms;
  running_->last_new_tag_ms = now.ms;
  // Tags seen before count as new in the next AISpec, so run_access() is called for them again.
  running_->ai_seen.clear();
  // After its last AISpec the ROSpec is done, unless its own stop trigger
  // is what ends it: then it goes round its AISpecs again.
  if (running_->ai_index == spec.ai_specs.size()) {
    if (spec.stop_type == trigger::kDuration) {
      running_->ai_index = 0;
    } else {
      stop(spec, now, out);
    }
  }
}

void Session::tally(const RoSpec& spec, const TagRead& read, TagReport report, Now now) {
  const std::uint64_t seen = read.seen_utc_us != 0 ? read.seen_utc_us : now.utc_us;
  // The new key stores the place its tally will get, which holds only because the push_back below
  // follows. A repeat read updates the existing tally and keeps the spec fields of the first.
  const auto [found, added] = tally_index_.try_emplace({read.epc, read.antenna}, tallies_.size());
  if (!added) {
    TagReport& each = tallies_[found->second].report;
    each.last_seen_us = seen;
    if (each.count < 0xFFFF) each.count++;
    for (auto& result : report.results) each.results.push_back(std::move(result));
    return;
  }
  report.epc = read.epc;
  report.antenna = read.antenna;
  report.rospec_id = spec.id;
  report.spec_index = static_cast<std::uint16_t>(running_->ai_index + 1);
  const AiSpec& ai = spec.ai_specs[running_->ai_index];
  report.inventory_spec_id = ai.inventories.empty() ? 0 : ai.inventories.front().id;
  report.first_seen_us = seen;
  report.last_seen_us = seen;
  report.count = 1;
  // The EPC length in 16-bit words, rounded up, goes in the top five bits: 12 bytes make 6 words
  // and 0x3000.
  const std::size_t words = (read.epc.size() + 1) / 2;
  report.pc = static_cast<std::uint16_t>(words << 11);
  tallies_.push_back({std::move(report)});
}

void Session::report(const ReportSpec& spec, std::vector<Message>& out) {
  // Returning early means a second report trigger at the same moment, such as the end of the last
  // AISpec and of its ROSpec, sends no empty report.
  if (tallies_.empty()) return;
  std::vector<TagReport> tags;
  for (auto& tally : tallies_) tags.push_back(std::move(tally.report));
  tallies_.clear();
  // The index holds positions in tallies_, so the two must be cleared together.
  tally_index_.clear();
  send(ro_access_report(next_id(), tags, spec), out);
}

void Session::run_round(RoSpec& spec, Now now, std::vector<Message>& out) {
  const AiSpec& ai = spec.ai_specs[running_->ai_index];
  std::vector<TagRead> reads;
  if (!reader_.inventory(round_for(ai), reads)) return;
  for (const auto& read : reads) {
    // Access operations run on the first sight of an EPC in this AISpec, and before tally(), which
    // takes over their results.
    const bool new_tag = running_->ai_seen.insert(read.epc).second;
    TagReport tag_report;
    if (new_tag) {
      running_->last_new_tag_ms = now.ms;
      run_access(spec, read, tag_report);
    }
    tally(spec, read, std::move(tag_report), now);
    // Every N tags, as they are tallied: N = 1 is one tag a report.
    const ReportSpec& reporting = report_spec(spec);
    // Repeat reads do not add a tally, so N counts different pairs of EPC and antenna. With N = 2,
    // five such pairs in one round make two reports and leave one tally.
    if (reporting.trigger != report_trigger::kNone && reporting.n != 0 &&
        tallies_.size() >= reporting.n) {
      report(reporting, out);
    }
  }
}

std::vector<Message> Session::tick(Now now) {
  std::vector<Message> out;
  if (connected_ && config_.keepalive.type == 1 && config_.keepalive.period_ms != 0 &&
      now.ms >= next_keepalive_ms_) {
    // Sent directly, so held events do not hold back keepalives. The next one counts from now, so
    // a late tick does not cause a burst.
    out.push_back(keepalive(next_id()));
    next_keepalive_ms_ = now.ms + config_.keepalive.period_ms;
  }
  for (auto& [id, due] : next_periodic_ms_) {
    RoSpec& spec = rospecs_.at(id);
    // A due ROSpec does not interrupt a running one. If several are due the lowest ID starts, and
    // the others wait for a later tick.
    if (!running_ && spec.state == rospec_state::kInactive && now.ms >= due) start(spec, now, out);
  }
  if (!running_) return out;
  RoSpec& spec = rospecs_.at(running_->rospec_id);
  // The stop triggers are tested before the round, so no inventory is made once the time is up.
  if (spec.stop_type == trigger::kDuration && now.ms - running_->started_ms >= spec.duration_ms) {
    stop(spec, now, out);
    return out;
  }
  if (ai_spec_done(spec.ai_specs[running_->ai_index], now)) {
    end_ai_spec(spec, now, out);
    // Ending the last AISpec may have stopped the ROSpec. Otherwise ai_index already points to the
    // AISpec the round below belongs to.
    if (!running_) return out;
  }
  run_round(spec, now, out);
  return out;
}

std::optional<std::uint64_t> Session::next_due_ms() const {
  // Zero is already past, so it asks for a tick at once. An empty result means nothing is
  // scheduled.
  if (running_) return 0;
  std::optional<std::uint64_t> due;
  if (connected_ && config_.keepalive.type == 1 && config_.keepalive.period_ms != 0) {
    due = next_keepalive_ms_;
  }
  for (const auto& [id, at] : next_periodic_ms_) {
    if (rospecs_.at(id).state == rospec_state::kInactive && (!due || at < *due)) due = at;
  }
  return due;
}

}  // namespace quorlin::llrp

// The reader as an LLRP client sees it: its ROSpecs and AccessSpecs with
// their states, its configuration, the reports it owes and the events it
// sends. Whole messages and the time go in, messages to send come out; the
// server owns the socket and the clock, the reader is behind ReaderAccess.
#ifndef QUORLIN_TOOLS_GATEWAY_LLRP_SESSION_H_
#define QUORLIN_TOOLS_GATEWAY_LLRP_SESSION_H_

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "tools/gateway/llrp/encode.h"
#include "tools/gateway/llrp/operations.h"
#include "tools/gateway/llrp/reader_access.h"

namespace quorlin::llrp {

struct Now {
  std::uint64_t ms = 0;      // a steady clock
  std::uint64_t utc_us = 0;  // the wall clock, for timestamps
};

struct SessionOptions {
  bool allow_kill = false;
  // Reports and events kept for a client that is away or held back.
  std::size_t max_pending = 1000;
};

class Session {
 public:
  Session(ReaderAccess& reader, SessionOptions options);

  // A client connected: the ConnectionAttemptEvent, then what was held.
  // The reader's description is read afresh for each client.
  std::vector<Message> connect(Now now);
  void disconnect();
  // What a second client gets before it is closed.
  static Message refuse(Now now);

  std::vector<Message> receive(Bytes message, Now now);
  // Runs what is due: keepalives, periodic starts, an inventory round of
  // the active ROSpec, the triggers and reports that follow.
  std::vector<Message> tick(Now now);
  // When tick has something to do next (now, while an ROSpec runs).
  std::optional<std::uint64_t> next_due_ms() const;
  bool closing() const { return closing_; }

 private:
  struct Tally {
    TagReport report;
  };
  struct Running {
    std::uint32_t rospec_id = 0;
    std::size_t ai_index = 0;
    std::uint64_t started_ms = 0;
    std::uint64_t ai_started_ms = 0;
    std::uint64_t last_new_tag_ms = 0;
    std::set<std::vector<std::uint8_t>> ai_seen;
  };

  Message respond(std::uint16_t type, std::uint32_t id, const Status& status) const;
  std::vector<Message> handle(std::uint16_t type, std::uint32_t id, Bytes body, Now now);
  Status set_config(const ReaderConfigChange& change);
  Status apply_antenna(const AntennaConfiguration& antenna);
  void reset_to_factory_default(Now now, std::vector<Message>& out);

  // ROSpec states.
  Status add_rospec(RoSpec spec);
  Status each_rospec(std::uint32_t id, bool (*allowed)(std::uint8_t), const char* refusal,
                     std::vector<std::uint32_t>& ids);
  void enable(RoSpec& spec, Now now, std::vector<Message>& out);
  void start(RoSpec& spec, Now now, std::vector<Message>& out);
  void stop(RoSpec& spec, Now now, std::vector<Message>& out);
  const ReportSpec& report_spec(const RoSpec& spec) const;

  // Running the active ROSpec.
  void run_round(RoSpec& spec, Now now, std::vector<Message>& out);
  bool ai_spec_done(const AiSpec& ai, Now now) const;
  void end_ai_spec(RoSpec& spec, Now now, std::vector<Message>& out);
  void tally(const RoSpec& spec, const TagRead& read, TagReport report, Now now);
  // Sends what is tallied, with the fields `spec` selects.
  void report(const ReportSpec& spec, std::vector<Message>& out);
  void run_access(const RoSpec& spec, const TagRead& read, TagReport& report);
  void event(Message message, std::uint16_t type, std::vector<Message>& out);
  void send(Message message, std::vector<Message>& out);
  std::uint32_t next_id() { return ++message_id_; }

  ReaderAccess& reader_;
  SessionOptions options_;
  ReaderDescription description_;
  ReaderConfig config_;
  std::map<std::uint32_t, RoSpec> rospecs_;
  std::map<std::uint32_t, AccessSpec> access_specs_;
  std::map<std::uint32_t, std::uint64_t> next_periodic_ms_;
  std::optional<Running> running_;
  std::vector<Tally> tallies_;
  // Each tally's place, by EPC and antenna.
  std::map<std::pair<std::vector<std::uint8_t>, std::uint16_t>, std::size_t> tally_index_;
  std::vector<Message> pending_;
  bool connected_ = false;
  bool holding_ = false;
  bool closing_ = false;
  std::uint64_t next_keepalive_ms_ = 0;
  std::uint32_t message_id_ = 0;
};

}  // namespace quorlin::llrp

#endif  // QUORLIN_TOOLS_GATEWAY_LLRP_SESSION_H_

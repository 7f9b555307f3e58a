// The LLRP face's reader on a virtual clock, behind a fake reader: every
// ROSpec message in every state, the triggers, the reports, AccessSpecs.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "tools/gateway/llrp/constants.h"
#include "tools/gateway/llrp/session.h"
#include "tools/gateway/llrp/wire.h"

namespace quorlin::llrp {
namespace {

using ByteVector = std::vector<std::uint8_t>;

// Plays the reader's side of a Session from plain data. Tests fill `field` with the tags that
// every round sees and `banks` with tag memory, then look at `rounds`, `power` and `banks` to
// learn what the session asked for. Inventory, power, lock and kill succeed at once; read and
// write can fail with a tag error.
class FakeReader : public ReaderAccess {
 public:
  ReaderDescription describe() override {
    ReaderDescription reader;
    reader.antennas = 4;
    // In hundredths of a dBm, lowest first. TransmitPowerIndexSetsTheReadersPower relies on there
    // being three entries and on the second being 2000.
    reader.power_levels = {1000, 2000, 3000};
    reader.frequencies_khz = {902750, 903250};
    reader.firmware = "3.1";
    return reader;
  }
  bool inventory(const InventoryRound& round, std::vector<TagRead>& reads) override {
    // One entry per round, so the size of `rounds` tells how many times the session ran an
    // inventory.
    rounds.push_back(round);
    reads = field;
    return true;
  }
  bool set_power(std::int16_t centi_dbm) override {
    power = centi_dbm;
    return true;
  }
  AccessOutcome read(const std::vector<std::uint8_t>& epc, std::uint8_t bank, std::uint16_t word,
                     std::uint16_t count, std::uint32_t,
                     std::vector<std::uint16_t>& words) override {
    // Looking up a bank that was never filled creates it empty, so a read of one or more words
    // from it fails the range check below.
    auto& memory = banks[{epc, bank}];
    // Both operands are promoted to int before they are added, so the sum cannot wrap at 16 bits.
    if (word + count > memory.size()) return AccessOutcome::kTagError;
    words.assign(memory.begin() + word, memory.begin() + word + count);
    return AccessOutcome::kOk;
  }
  AccessOutcome write(const std::vector<std::uint8_t>& epc, std::uint8_t bank, std::uint16_t word,
                      const std::vector<std::uint16_t>& words, std::uint32_t password) override {
    // One fixed password is accepted. A write that succeeds therefore shows that the session
    // passed on the password of the client's operation.
    if (password != 0x11223344) return AccessOutcome::kTagError;
    auto& memory = banks[{epc, bank}];
    // The bank grows just far enough for the write: one word at word 0 leaves a bank of one word,
    // which the AccessSpec test compares whole.
    if (memory.size() < word + words.size()) memory.resize(word + words.size());
    std::copy(words.begin(), words.end(), memory.begin() + word);
    return AccessOutcome::kOk;
  }
  AccessOutcome lock(const std::vector<std::uint8_t>&, const LockPayload&, std::uint32_t) override {
    return AccessOutcome::kOk;
  }
  AccessOutcome kill(const std::vector<std::uint8_t>&, std::uint32_t) override {
    ++kills;
    return AccessOutcome::kOk;
  }

  std::vector<TagRead> field;
  std::vector<InventoryRound> rounds;
  std::map<std::pair<std::vector<std::uint8_t>, std::uint8_t>, std::vector<std::uint16_t>> banks;
  std::int16_t power = 0;
  int kills = 0;
};

// Writes a parameter around whatever `body` puts out. The nesting of the lambdas mirrors the
// nesting of the parameters, so an inner one is always closed before the one that holds it.
void tlv(WireWriter& out, std::uint16_t type, const std::function<void(WireWriter&)>& body) {
  const std::size_t mark = out.begin_parameter(type);
  body(out);
  out.end_parameter(mark);
}

// Builds a whole message. Without a body it is the header alone, which suits requests that have no
// fields and also serves as a message cut short.
ByteVector message(std::uint16_t type, const std::function<void(WireWriter&)>& body = {},
                   std::uint32_t id = 77) {
  WireWriter out;
  const std::size_t mark = out.begin_message(type, id);
  // Calling an empty std::function throws, so the default has to be tested for.
  if (body) body(out);
  out.end_message(mark);
  return out.take();
}

// The enable, start, stop, disable and delete messages have the same body, one 32-bit ID, so this
// builds each of them from its type. It serves AccessSpecs as well as ROSpecs.
ByteVector id_message(std::uint16_t type, std::uint32_t spec_id) {
  return message(type, [&](WireWriter& o) { o.u32(spec_id); });
}

// What the tests vary in a ROSpec. The defaults give ID 1, no trigger of any kind and one report
// at the end, so such a ROSpec starts and stops by message alone. Designated initializers must
// follow the order of these fields, so a new field has to be placed with the existing calls in
// mind.
struct RoSpecShape {
  std::uint32_t id = 1;
  std::uint8_t start = trigger::kNull;
  std::uint32_t period = 0;
  std::uint8_t stop = trigger::kNull;
  std::uint32_t duration = 0;
  std::uint8_t ai_stop = trigger::kNull;
  std::uint32_t ai_duration = 0;
  std::uint16_t observe_tags = 0;
  std::uint8_t report = report_trigger::kEndOfRoSpec;
  std::uint16_t report_n = 0;
};

ByteVector add_rospec(const RoSpecShape& shape) {
  return message(message::kAddRoSpec, [&](WireWriter& out) {
    tlv(out, param::kRoSpec, [&](WireWriter& o) {
      o.u32(shape.id);
      // Priority 0, then state 0, disabled. The state is byte 5 of the ROSpec's body, where
      // state_of() reads it back from the session's answer.
      o.u8(0);
      o.u8(0);
      tlv(o, param::kRoBoundarySpec, [&](WireWriter& b) {
        tlv(b, param::kRoSpecStartTrigger, [&](WireWriter& t) {
          t.u8(shape.start);
          // The periodic value is nested only for the periodic trigger. It holds an offset, 0 here
          // so that the first start is due at once, and then the period in milliseconds.
          if (shape.start == trigger::kPeriodic) {
            tlv(t, param::kPeriodicTriggerValue, [&](WireWriter& p) {
              p.u32(0);
              p.u32(shape.period);
            });
          }
        });
        tlv(b, param::kRoSpecStopTrigger, [&](WireWriter& t) {
          t.u8(shape.stop);
          t.u32(shape.duration);
        });
      });
      tlv(o, param::kAiSpec, [&](WireWriter& a) {
        // One antenna ID follows, and 0 stands for all antennas.
        a.u16(1);
        a.u16(0);
        tlv(a, param::kAiSpecStopTrigger, [&](WireWriter& t) {
          t.u8(shape.ai_stop);
          t.u32(shape.ai_duration);
          // Only a stop on tag observation carries this nested trigger. Its number of tags is the
          // one limit set; the attempts, the quiet time and the timeout stay 0.
          if (shape.ai_stop == trigger::kTagObservation) {
            tlv(t, param::kTagObservationTrigger, [&](WireWriter& obs) {
              obs.u8(trigger::kUponNTags);
              obs.u8(0);
              obs.u16(shape.observe_tags);
              obs.u16(0);
              obs.u16(0);
              obs.u32(0);
            });
          }
        });
        tlv(a, param::kInventoryParameterSpec, [&](WireWriter& i) {
          i.u16(9);
          i.u8(kProtocolC1G2);
        });
      });
      tlv(o, param::kRoReportSpec, [&](WireWriter& r) {
        r.u8(shape.report);
        r.u16(shape.report_n);
        tlv(r, param::kTagReportContentSelector, [&](WireWriter& s) {
          s.u16(content::kAntennaId | content::kTagSeenCount | content::kRoSpecId);
        });
      });
    });
  });
}

// One answer flattened for comparison. Fields that a message does not have keep their defaults,
// and `status` starts at 0xFFFF so that a missing LLRPStatus cannot pass for success, which is 0.
struct Answer {
  std::uint16_t type = 0;
  std::uint16_t status = 0xFFFF;                // of its LLRPStatus, where it has one
  std::vector<std::vector<std::uint8_t>> epcs;  // of an RO_ACCESS_REPORT
  std::vector<std::uint16_t> counts;
  std::vector<std::uint16_t> op_results;
  std::vector<std::uint16_t> first_tag_fields;  // parameter types, in order
};

// Walks the top-level parameters for a status and for tag reports, then the fields of each tag.
// Lists from several tags are appended in report order, so entry i of `epcs` and of `counts`
// belong together when each tag carries a count.
Answer parse(const Message& bytes) {
  Answer answer;
  auto view = view_message(bytes);
  EXPECT_TRUE(view);
  // EXPECT_TRUE records a failure but goes on, so this return keeps the empty view from being
  // dereferenced.
  if (!view) return answer;
  answer.type = view->type;
  ParameterWalker walker(view->body);
  Parameter p;
  while (walker.next(p)) {
    if (p.type == param::kLlrpStatus)
      answer.status = static_cast<std::uint16_t>((p.body[0] << 8) | p.body[1]);
    if (p.type != param::kTagReportData) continue;
    ParameterWalker fields(p.body);
    Parameter f;
    // Taken before the fields are walked, because the EPC among them is appended to `epcs` and
    // would turn this false halfway through the first tag.
    const bool first_tag = answer.epcs.empty();
    while (fields.next(f)) {
      if (first_tag) answer.first_tag_fields.push_back(f.type);
      if (f.type == param::kEpc96) answer.epcs.emplace_back(f.body.begin(), f.body.end());
      // EPCData begins with a 16-bit length in bits; skipping those two bytes leaves the EPC
      // alone, as in the EPC-96 case.
      if (f.type == param::kEpcData) answer.epcs.emplace_back(f.body.begin() + 2, f.body.end());
      if (f.type == param::kTagSeenCount)
        answer.counts.push_back(static_cast<std::uint16_t>((f.body[0] << 8) | f.body[1]));
      if (f.type == param::kC1G2ReadOpSpecResult || f.type == param::kC1G2WriteOpSpecResult ||
          f.type == param::kC1G2KillOpSpecResult) {
        // The first byte of these results is the outcome, with 0 for success; the operation's ID
        // follows and is not kept.
        answer.op_results.push_back(f.body[0]);
      }
    }
    // The walk also stops on malformed bytes, so the status has to be checked before the lists can
    // be taken as complete.
    EXPECT_TRUE(fields.status().ok());
  }
  EXPECT_TRUE(walker.status().ok());
  return answer;
}

// A connected session over a FakeReader holding two tags. Tests send messages with send() and move
// time with tick_at(); nothing depends on the real clock, so a test of five seconds takes none.
class LlrpSession : public ::testing::Test {
 protected:
  LlrpSession() : session_(reader_, {}) {
    reader_.field = {{ByteVector(12, 0xA1), 1}, {ByteVector(12, 0xB2), 2}};
    // The session is told of the connection before it gets any message, and greets the client with
    // exactly one of its own. It is consumed here so that it never appears among a test's answers.
    const auto hello = session_.connect(now_);
    EXPECT_EQ(hello.size(), 1u);
  }
  // The clock stands still during a send. Answers to the message come back here, while what falls
  // due with time comes from tick_at().
  std::vector<Answer> send(const ByteVector& bytes) {
    std::vector<Answer> answers;
    for (const auto& m : session_.receive(bytes, now_)) answers.push_back(parse(m));
    return answers;
  }
  std::vector<Answer> tick_at(std::uint64_t ms) {
    // The two clocks move together: at 1000 ms the UTC time is 1,000,000 microseconds past its
    // start. Messages sent afterwards see the same time, since now_ is kept.
    now_.ms = ms;
    now_.utc_us = 1'700'000'000'000'000 + ms * 1000;
    std::vector<Answer> answers;
    for (const auto& m : session_.tick(now_)) answers.push_back(parse(m));
    return answers;
  }
  // Asks by GET_ROSPECS, as a client would, and searches the answer. A ROSpec's body holds its ID
  // in bytes 0 to 3, the priority in byte 4 and the state in byte 5, hence the check for more than
  // 5 bytes.
  std::uint8_t state_of(std::uint32_t id) {
    const auto all = session_.receive(message(message::kGetRoSpecs), now_);
    auto view = view_message(all.at(0));
    ParameterWalker walker(view->body);
    Parameter p;
    while (walker.next(p)) {
      if (p.type == param::kRoSpec && p.body.size() > 5) {
        const std::uint32_t spec = (std::uint32_t{p.body[0]} << 24) |
                                   (std::uint32_t{p.body[1]} << 16) |
                                   (std::uint32_t{p.body[2]} << 8) | p.body[3];
        if (spec == id) return p.body[5];
      }
    }
    return 0xFF;  // not there
  }

  // Declared before session_ because members are built in this order and the session is given this
  // reader in its constructor.
  FakeReader reader_;
  Session session_;
  Now now_{0, 1'700'000'000'000'000};
};

constexpr std::uint8_t kGone = 0xFF;

TEST_F(LlrpSession, EveryRoSpecMessageInEveryState) {
  // The order is used: each state is reached through the one before it, and the setup below
  // compares with >=.
  enum From { kNone, kDisabled, kInactive, kActive };
  struct Case {
    From from;
    std::uint16_t message;
    std::uint16_t status;
    std::uint8_t after;
  };
  // Four states by five messages. Enable and disable succeed on any ROSpec that exists, even when
  // nothing changes, and enabling an active one leaves it running. Start is accepted only from
  // inactive and stop only from active. A refused message leaves the state as it was.
  const std::vector<Case> cases{
      {kNone, message::kEnableRoSpec, status::kInvalid, kGone},
      {kNone, message::kStartRoSpec, status::kInvalid, kGone},
      {kNone, message::kStopRoSpec, status::kInvalid, kGone},
      {kNone, message::kDisableRoSpec, status::kInvalid, kGone},
      {kNone, message::kDeleteRoSpec, status::kInvalid, kGone},
      {kDisabled, message::kEnableRoSpec, status::kSuccess, rospec_state::kInactive},
      {kDisabled, message::kStartRoSpec, status::kInvalid, rospec_state::kDisabled},
      {kDisabled, message::kStopRoSpec, status::kInvalid, rospec_state::kDisabled},
      {kDisabled, message::kDisableRoSpec, status::kSuccess, rospec_state::kDisabled},
      {kDisabled, message::kDeleteRoSpec, status::kSuccess, kGone},
      {kInactive, message::kEnableRoSpec, status::kSuccess, rospec_state::kInactive},
      {kInactive, message::kStartRoSpec, status::kSuccess, rospec_state::kActive},
      {kInactive, message::kStopRoSpec, status::kInvalid, rospec_state::kInactive},
      {kInactive, message::kDisableRoSpec, status::kSuccess, rospec_state::kDisabled},
      {kInactive, message::kDeleteRoSpec, status::kSuccess, kGone},
      {kActive, message::kEnableRoSpec, status::kSuccess, rospec_state::kActive},
      {kActive, message::kStartRoSpec, status::kInvalid, rospec_state::kActive},
      {kActive, message::kStopRoSpec, status::kSuccess, rospec_state::kInactive},
      {kActive, message::kDisableRoSpec, status::kSuccess, rospec_state::kDisabled},
      {kActive, message::kDeleteRoSpec, status::kSuccess, kGone},
  };
  for (const Case& c : cases) {
    // Each row gets its own reader and session instead of the fixture's, so the ROSpec left by one
    // row cannot disturb the next.
    FakeReader reader;
    Session session(reader, {});
    Now now;
    session.connect(now);
    const auto answer_of = [&](const ByteVector& m) {
      // at(0) throws when there is no answer, which fails the test instead of reading past the
      // end.
      return parse(session.receive(m, now).at(0));
    };
    if (c.from != kNone) {
      ASSERT_EQ(answer_of(add_rospec({})).status, status::kSuccess);
    }
    // The steps add up: a row from kActive passes through add, enable and start, and a row from
    // kDisabled stops after the add.
    if (c.from >= kInactive) {
      ASSERT_EQ(answer_of(id_message(message::kEnableRoSpec, 1)).status, 0);
    }
    if (c.from == kActive) {
      ASSERT_EQ(answer_of(id_message(message::kStartRoSpec, 1)).status, 0);
    }
    const Answer answer = answer_of(id_message(c.message, 1));
    // Each of these responses has its request's type plus 10, as ADD_ROSPEC at 20 is answered by
    // 30.
    EXPECT_EQ(answer.type, c.message + 10) << "from " << c.from << " message " << c.message;
    EXPECT_EQ(answer.status, c.status) << "from " << c.from << " message " << c.message;
    // The state that GET_ROSPECS then reports.
    const auto specs = session.receive(message(message::kGetRoSpecs), now);
    auto view = view_message(specs.at(0));
    ParameterWalker walker(view->body);
    Parameter p;
    std::uint8_t state = kGone;
    while (walker.next(p)) {
      // At most one ROSpec exists in this session, so its ID need not be compared. With none in
      // the answer, `state` stays kGone.
      if (p.type == param::kRoSpec) state = p.body[5];
    }
    EXPECT_EQ(state, c.after) << "from " << c.from << " message " << c.message;
  }
}

TEST_F(LlrpSession, AddingTheSameRoSpecTwiceIsRefused) {
  EXPECT_EQ(send(add_rospec({})).at(0).status, status::kSuccess);
  // Both messages carry ID 1 from the shape's default, and the ID is what clashes.
  EXPECT_EQ(send(add_rospec({})).at(0).status, status::kInvalid);
}

TEST_F(LlrpSession, DurationStopEndsTheRoSpecWithOneReportOfEveryTag) {
  send(add_rospec({.stop = trigger::kDuration, .duration = 1000}));
  send(id_message(message::kEnableRoSpec, 1));
  send(id_message(message::kStartRoSpec, 1));
  // Ticks at 0, 100 and so on up to 900 run ten rounds without a report. The tick at 1000 finds
  // the duration over and ends the ROSpec before another round, so each tag is counted 10 times,
  // not 11.
  for (std::uint64_t ms = 0; ms < 1000; ms += 100) EXPECT_TRUE(tick_at(ms).empty()) << ms;
  const auto answers = tick_at(1000);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].type, message::kRoAccessReport);
  // The twenty sightings are merged by tag: two entries, each with its count.
  EXPECT_EQ(answers[0].epcs, (std::vector<ByteVector>{ByteVector(12, 0xA1), ByteVector(12, 0xB2)}));
  EXPECT_EQ(answers[0].counts, (std::vector<std::uint16_t>{10, 10}));
  EXPECT_EQ(answers[0].first_tag_fields,
            (std::vector<std::uint16_t>{param::kEpc96, param::kRoSpecId, param::kAntennaId,
                                        param::kTagSeenCount}))
      << "the ROSpec's own content selector, not the reader's default";
  EXPECT_EQ(state_of(1), rospec_state::kInactive);
  EXPECT_EQ(reader_.rounds.size(), 10u);
  // Inactive is not deleted: the ROSpec is still listed but gets no rounds, so the count of ten
  // must not move.
  EXPECT_TRUE(tick_at(1100).empty()) << "an inactive ROSpec runs no rounds";
  EXPECT_EQ(reader_.rounds.size(), 10u);
}

TEST_F(LlrpSession, ImmediateStartAndTagObservationStop) {
  // The stop sits in the AISpec, not in the ROSpec, whose own stop trigger stays null. As this is
  // the sole AISpec, its end ends the ROSpec too.
  send(add_rospec(
      {.start = trigger::kImmediate, .ai_stop = trigger::kTagObservation, .observe_tags = 2}));
  send(id_message(message::kEnableRoSpec, 1));
  EXPECT_EQ(state_of(1), rospec_state::kActive) << "immediate: active once enabled";
  EXPECT_TRUE(tick_at(10).empty());
  const auto answers = tick_at(20);
  ASSERT_EQ(answers.size(), 1u);
  // The field holds two tags, so a single round reaches the limit of 2. Counts of 1 show that no
  // second round ran before the report.
  EXPECT_EQ(answers[0].counts, (std::vector<std::uint16_t>{1, 1}));
  EXPECT_EQ(state_of(1), rospec_state::kInactive);
}

TEST_F(LlrpSession, PeriodicStartRunsEachPeriod) {
  send(add_rospec(
      {.start = trigger::kPeriodic, .period = 5000, .stop = trigger::kDuration, .duration = 200}));
  send(id_message(message::kEnableRoSpec, 1));
  // Enabling a periodic ROSpec does not start it; it makes the first start due at offset 0, and
  // the tick below performs it.
  EXPECT_EQ(session_.next_due_ms(), 0u);
  tick_at(0);
  EXPECT_EQ(state_of(1), rospec_state::kActive);
  tick_at(100);
  EXPECT_EQ(tick_at(200).size(), 1u);
  EXPECT_EQ(state_of(1), rospec_state::kInactive);
  // The next start is counted from the last start, not from the end: it is 5000 and not 5200,
  // although the ROSpec ran for 200 ms.
  EXPECT_EQ(session_.next_due_ms(), 5000u);
  // One millisecond early must do nothing; the tick at 5000 then starts the second run.
  tick_at(4999);
  EXPECT_EQ(state_of(1), rospec_state::kInactive);
  tick_at(5000);
  EXPECT_EQ(state_of(1), rospec_state::kActive);
}

TEST_F(LlrpSession, ReportEveryNTagsAndOnGetReport) {
  // The trigger still says end of ROSpec, but an N of 1 sends a report before that end.
  send(add_rospec({.report = report_trigger::kEndOfRoSpec, .report_n = 1}));
  send(id_message(message::kEnableRoSpec, 1));
  send(id_message(message::kStartRoSpec, 1));
  const auto first = tick_at(0);
  ASSERT_EQ(first.size(), 2u) << "N = 1: a report as soon as each tag is tallied";
  for (const auto& each : first) {
    EXPECT_EQ(each.type, message::kRoAccessReport);
    EXPECT_EQ(each.epcs.size(), 1u);
  }
  // GET_REPORT is always owed an answer, so a report without tags comes back when nothing is
  // waiting.
  const auto none = send(message(message::kGetReport));
  ASSERT_EQ(none.size(), 1u);
  EXPECT_TRUE(none[0].epcs.empty()) << "nothing waits after the report went";
}

TEST_F(LlrpSession, AccessSpecReadsAndWritesTheMatchingTagOnly) {
  // Two words fill the bank just far enough for the read of two words from word 0. The B2 tag gets
  // no memory, so a read sent to it by mistake would end in a tag error.
  reader_.banks[std::pair<ByteVector, std::uint8_t>{ByteVector(12, 0xA1), 2}] = {0xE280, 0x1160};
  const auto add_access = message(message::kAddAccessSpec, [&](WireWriter& out) {
    tlv(out, param::kAccessSpec, [&](WireWriter& a) {
      // ID 5, any antenna, the air protocol, disabled, and ROSpec 0, which ties the AccessSpec to
      // no particular ROSpec.
      a.u32(5);
      a.u16(0);
      a.u8(kProtocolC1G2);
      a.u8(0);
      a.u32(0);
      tlv(a, param::kAccessSpecStopTrigger, [&](WireWriter& t) {
        // Stop trigger 0 is null, so the AccessSpec stays in force however many times it is
        // carried out.
        t.u8(0);
        t.u16(0);
      });
      tlv(a, param::kAccessCommand, [&](WireWriter& c) {
        tlv(c, param::kC1G2TagSpec, [&](WireWriter& s) {
          tlv(s, param::kC1G2TargetTag, [&](WireWriter& t) {
            t.u8(0x40 | 0x20);  // EPC bank, match
            t.u16(32);          // the EPC's first bit
            const ByteVector mask{0xFF};
            const ByteVector data{0xA1};
            // Eight mask bits from the start of the EPC compare its first byte with 0xA1, which is
            // enough to part the two tags in the field.
            t.bit_array(8, mask);
            t.bit_array(8, data);
          });
        });
        tlv(c, param::kC1G2Read, [&](WireWriter& r) {
          // Operation 1 with password 0, reading two words of bank 2 from word 0.
          r.u16(1);
          r.u32(0);
          r.u8(0x80);
          r.u16(0);
          r.u16(2);
        });
        tlv(c, param::kC1G2Write, [&](WireWriter& w) {
          // Operation 2 writes one word at word 0 of bank 3, with the one password that
          // FakeReader::write accepts.
          w.u16(2);
          w.u32(0x11223344);
          w.u8(0xC0);
          w.u16(0);
          const std::vector<std::uint16_t> words{0xBEEF};
          w.counted_words(words);
        });
      });
    });
  });
  ASSERT_EQ(send(add_access).at(0).status, status::kSuccess);
  // The AccessSpec was added disabled, so it is enabled before the ROSpec starts; the first round
  // is the one checked.
  ASSERT_EQ(send(id_message(message::kEnableAccessSpec, 5)).at(0).status, status::kSuccess);
  // With N at 2 and two tags in the field, the first tick fills exactly one report, and no
  // duration is needed to bring it out.
  send(add_rospec({.report_n = 2}));
  send(id_message(message::kEnableRoSpec, 1));
  send(id_message(message::kStartRoSpec, 1));
  const auto answers = tick_at(0);
  ASSERT_EQ(answers.size(), 1u);
  // Two results in all. Had the operations run on B2 as well, there would be four.
  EXPECT_EQ(answers[0].op_results, (std::vector<std::uint16_t>{0, 0}))
      << "read and write on A1 only, both succeeded";
  const std::pair<ByteVector, std::uint8_t> written{ByteVector(12, 0xA1), 3};
  const std::pair<ByteVector, std::uint8_t> untouched{ByteVector(12, 0xB2), 3};
  EXPECT_EQ(reader_.banks[written], (std::vector<std::uint16_t>{0xBEEF}));
  // The lookup makes an empty bank if there was none, so empty here means that no word was
  // written.
  EXPECT_TRUE(reader_.banks[untouched].empty());
}

TEST_F(LlrpSession, KillIsRefusedUnlessAllowed) {
  const auto add_kill = message(message::kAddAccessSpec, [&](WireWriter& out) {
    tlv(out, param::kAccessSpec, [&](WireWriter& a) {
      a.u32(6);
      a.u16(0);
      a.u8(kProtocolC1G2);
      a.u8(0);
      a.u32(0);
      tlv(a, param::kAccessSpecStopTrigger, [&](WireWriter& t) {
        t.u8(0);
        t.u16(0);
      });
      tlv(a, param::kAccessCommand, [&](WireWriter& c) {
        tlv(c, param::kC1G2TagSpec, [&](WireWriter& s) {
          tlv(s, param::kC1G2TargetTag, [&](WireWriter& t) {
            t.u8(0x40 | 0x20);
            t.u16(32);
            // A mask and data of no bits match any tag, so the target itself gives no ground for
            // refusal.
            t.bit_array(0, {});
            t.bit_array(0, {});
          });
        });
        tlv(c, param::kC1G2Kill, [&](WireWriter& k) {
          // The operation's ID and then the kill password.
          k.u16(1);
          k.u32(0x12345678);
        });
      });
    });
  });
  // The fixture's session has default options and refuses when the AccessSpec is added, before it
  // could be enabled or reach a tag.
  EXPECT_EQ(send(add_kill).at(0).status, status::kUnsupportedParameter);
  FakeReader reader;
  // The same bytes are accepted once the option is set, so the refusal above came from the option
  // and not from how the message was built.
  Session allowed(reader, {.allow_kill = true});
  allowed.connect({});
  EXPECT_EQ(parse(allowed.receive(add_kill, {}).at(0)).status, status::kSuccess);
}

TEST_F(LlrpSession, UnsupportedMessagesAndVersionsGetAnErrorMessage) {
  ByteVector version_two = message(message::kGetReaderCapabilities, [](WireWriter& o) { o.u8(0); });
  // The version sits in bits 2 to 4 of the first byte, with the top two bits of the type below it.
  // Those two are kept and the version replaced, turning 0x04 into 0x08.
  version_two[0] = static_cast<std::uint8_t>((2 << 2) | (version_two[0] & 0x03));
  struct Case {
    const char* name;
    ByteVector bytes;
    std::uint16_t type;
    std::uint16_t status;
  };
  // The answer's type depends on how far the message was understood. An unknown type or version
  // gets the general ERROR_MESSAGE. A known request with bad fields gets its own response with the
  // error inside: the capabilities request lacks its one byte, and 0 is no ROSpec to start.
  const std::vector<Case> cases{
      {"client request op", message(message::kClientRequestOp), message::kErrorMessage,
       status::kUnsupportedMessage},
      {"vendor message", message(kCustom, [](WireWriter& o) { o.u32(1); }), message::kErrorMessage,
       status::kUnsupportedMessage},
      {"version 2", version_two, message::kErrorMessage, status::kUnsupportedVersion},
      {"capabilities cut short", message(message::kGetReaderCapabilities),
       message::kGetReaderCapabilitiesResponse, status::kFieldError},
      {"start without an ID", id_message(message::kStartRoSpec, 0), message::kStartRoSpecResponse,
       status::kFieldError},
  };
  for (const Case& c : cases) {
    const auto answers = send(c.bytes);
    ASSERT_EQ(answers.size(), 1u) << c.name;
    EXPECT_EQ(answers[0].type, c.type) << c.name;
    EXPECT_EQ(answers[0].status, c.status) << c.name;
  }
}

TEST_F(LlrpSession, TransmitPowerIndexSetsTheReadersPower) {
  const auto config = [&](std::uint16_t index) {
    return message(message::kSetReaderConfig, [&](WireWriter& out) {
      // The flag byte, with the reset to factory defaults left unset.
      out.u8(0);
      tlv(out, param::kAntennaConfiguration, [&](WireWriter& a) {
        // Antenna 0 applies the setting to all antennas.
        a.u16(0);
        tlv(a, param::kRfTransmitter, [&](WireWriter& t) {
          // Hop table 1 and channel index 0, then the power as an index into the reader's table,
          // not as a value in dBm.
          t.u16(1);
          t.u16(0);
          t.u16(index);
        });
      });
    });
  };
  // The index counts from 1, so 2 picks the second of 1000, 2000 and 3000.
  EXPECT_EQ(send(config(2)).at(0).status, status::kSuccess);
  EXPECT_EQ(reader_.power, 2000);
  // The table has three entries, so 4 lies just past its end and 0 just before its start. The last
  // check shows that neither refusal touched the power already set.
  EXPECT_EQ(send(config(4)).at(0).status, status::kParameterError);
  EXPECT_EQ(send(config(0)).at(0).status, status::kParameterError);
  EXPECT_EQ(reader_.power, 2000);
}

TEST_F(LlrpSession, KeepalivesFollowTheKeepaliveSpec) {
  send(message(message::kSetReaderConfig, [&](WireWriter& out) {
    out.u8(0);
    tlv(out, param::kKeepaliveSpec, [&](WireWriter& k) {
      // Type 1 asks for periodic keepalives, and the interval follows in milliseconds. It was set
      // at time 0, so the first is due at 1000.
      k.u8(1);
      k.u32(1000);
    });
  }));
  EXPECT_TRUE(tick_at(999).empty());
  const auto answers = tick_at(1000);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].type, message::kKeepalive);
  // Sending one sets the next a full interval later, and the session reports it as its next due
  // time.
  EXPECT_EQ(session_.next_due_ms(), 2000u);
}

TEST_F(LlrpSession, CloseConnectionAnswersAndCloses) {
  const auto answers = send(message(message::kCloseConnection));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].type, message::kCloseConnectionResponse);
  EXPECT_EQ(answers[0].status, status::kSuccess);
  // The response is returned first and the session then says it is closing, so the caller can
  // still send the answer before it drops the connection.
  EXPECT_TRUE(session_.closing());
}

}  // namespace
}  // namespace quorlin::llrp

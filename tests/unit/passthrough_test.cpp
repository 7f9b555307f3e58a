// AT mode: ChangeATMode and TransparentCMD requests and outcomes, both end
// rules of the AT receive, its limits and its 8400-byte area.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "link/module_state.h"
#include "passthrough/at_receive.h"
#include "tests/support/library_state.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = test::LinkKind;
constexpr int kCom = test::kTestCom;
constexpr std::uint8_t kCanary = 0xEE;
constexpr std::size_t kTail = 8;
constexpr std::uint8_t kCallerAddress = 0x00;
constexpr std::uint8_t kReplyAddress = 0x07;

Bytes text(const std::string& s) {
  return Bytes(s.begin(), s.end());
}
Bytes joined(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}
Bytes counting(std::size_t count) {
  Bytes data(count);
  for (std::size_t i = 0; i < count; ++i) data[i] = static_cast<std::uint8_t>(i + 1);
  return data;
}

// ---- The end rules, as pure functions --------------------------------

// Where the reply lies in the gathered bytes.
struct Found {
  std::size_t offset;
  std::size_t length;
};

struct RuleCase {
  const char* name;
  std::int32_t mode;
  Bytes gathered;
  std::optional<Found> found;
  // Found by the last resort only, once the line has gone quiet.
  bool once_quiet = false;
};

const Bytes kModeReply = test::reply(kReplyAddress, 0x4D, 0x00);
const Bytes kModeError = test::reply(kReplyAddress, 0x4D, 0x01);
const Bytes kAnswer = test::reply(kReplyAddress, 0x4E, 0x00, text("OK\r\n"));
const Bytes kAnswerError = test::reply(kReplyAddress, 0x4E, 0x05, text("ERR"));
const Bytes kEcho = text("AT+CSQ\r\r\n");
const Bytes kOkFromAddressZero = test::reply(0x00, 0x4E, 0x00, text("\r\nOK\r\n"));

Bytes damaged(Bytes frame) {
  frame.back() ^= 0x01;
  return frame;
}

std::vector<RuleCase> rule_cases() {
  const std::size_t echo = kEcho.size();
  return {
      {"status_only_alone", 1, kModeReply, Found{0, 6}},
      {"status_only_behind_text", 1, joined(kEcho, kModeReply), Found{echo, 6}},
      {"status_only_any_status", 1, kModeError, Found{0, 6}},
      {"status_only_text_behind", 1, joined(kModeReply, text("\r\n")), std::nullopt},
      {"status_only_too_few", 1, Bytes{0x05, 0, 0x4D, 0, 0}, std::nullopt},
      {"status_only_not_len_5", 1, joined(text("x"), kAnswer), std::nullopt},
      {"status_zero_alone", 2, kAnswer, Found{0, kAnswer.size()}},
      {"status_zero_behind_text", 2, joined(kEcho, kAnswer), Found{echo, kAnswer.size()}},
      {"status_zero_text_behind", 2, joined(kAnswer, text("\r\n")), std::nullopt},
      {"status_zero_crc_not_looked_at", 2, damaged(kAnswer), Found{0, kAnswer.size()}, true},
      // Without a frame whose CRC holds, the earliest position that counts
      // the bytes behind it wins, even inside text: 09 counts the nine
      // bytes after it, 00 is its Status.
      {"status_zero_earliest_wins", 2, joined(Bytes{0x0D, 0x41, 0x54, 0x00}, damaged(kAnswer)),
       Found{0, 14}, true},
      // The echo "AT\r\n" ahead of the commonest answer: its CR counts the
      // 13 bytes behind it and the reply's address 00 stands where a
      // Status would. The checked frame behind it is the reply.
      {"status_zero_checked_frame_first", 2, joined(text("AT\r\n"), kOkFromAddressZero),
       Found{4, kOkFromAddressZero.size()}},
      {"status_zero_short_frame", 2, Bytes{0x03, 0x00, 0x4E, 0x00}, Found{0, 4}, true},
      {"error_with_good_crc", 2, joined(kEcho, kAnswerError), Found{echo, kAnswerError.size()}},
      {"error_with_bad_crc", 2, damaged(kAnswerError), std::nullopt},
      {"error_text_behind", 2, joined(kAnswerError, text("\r\n")), std::nullopt},
      {"mode_0_finds_nothing", 0, kAnswer, std::nullopt},
      {"mode_3_finds_nothing", 3, kModeReply, std::nullopt},
      {"nothing_gathered", 2, Bytes{}, std::nullopt},
  };
}

TEST(AtEndRules, FindTheReplyAtTheEnd) {
  for (const RuleCase& c : rule_cases()) {
    SCOPED_TRACE(c.name);
    exchange_state().ATReceiveMode = c.mode;
    std::size_t resume = 0;
    const auto at_once =
        passthrough::at_reply_end(c.gathered.data(), c.gathered.size(), Transport::kSerial, resume);
    const auto quiet = passthrough::at_reply_quiet_end(c.gathered.data(), c.gathered.size(),
                                                       Transport::kSerial, resume);
    if (c.once_quiet) {
      EXPECT_FALSE(at_once) << "the last resort waits for a quiet line";
    } else if (c.mode != 2 || !c.found) {
      EXPECT_FALSE(quiet) << "a quiet line finds nothing more";
    }
    const auto& found = c.once_quiet ? quiet : at_once;
    ASSERT_EQ(found.has_value(), c.found.has_value());
    if (found) {
      EXPECT_EQ(static_cast<std::size_t>(found->data() - c.gathered.data()), c.found->offset);
      EXPECT_EQ(found->size(), c.found->length);
    }
  }
  reset_module_state();
}

// ---- The commands ----------------------------------------------------

class Passthrough : public test::SerialPeerTest<kCom> {
 protected:
  int transparent(unsigned char count, unsigned char* bytes = kBytes) {
    address_ = kCallerAddress;
    length_ = kCanary;
    data_.assign(250 + kTail, kCanary);
    return TransparentCMD(&address_, 0x07, count, bytes, &length_, data_.data(), kCom);
  }
  const Bytes& sent() const { return link_->writes().back(); }
  bool nothing_sent() const { return link_->writes().empty(); }

  static unsigned char kBytes[255];
  unsigned char address_ = kCallerAddress;
  unsigned char length_ = kCanary;
  Bytes data_;
};

unsigned char Passthrough::kBytes[255] = {'A', 'T', '\r', 0x00, '\n'};

TEST_F(Passthrough, RequestLayouts) {
  (void)ChangeATMode(&address_, 0x01, kCom);
  EXPECT_EQ(sent(), test::request(kCallerAddress, 0x4D, {0x01}));
  EXPECT_EQ(sent().size(), 6u);
  // The caller's bytes go out as they are: no line end and no NUL added.
  (void)transparent(5);
  EXPECT_EQ(sent(), test::request(kCallerAddress, 0x4E, {0x07, 'A', 'T', '\r', 0x00, '\n'}));
  (void)transparent(0);
  EXPECT_EQ(sent(), test::request(kCallerAddress, 0x4E, {0x07}));
  EXPECT_EQ(sent()[0], 5);
  (void)transparent(250);
  EXPECT_EQ(sent().size(), 256u);
  EXPECT_EQ(sent()[0], 255);
}

TEST_F(Passthrough, MoreThan250BytesAreRefusedUnsent) {
  exchange_state().ATReceiveMode = 1;
  for (const int count : {251, 255}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(transparent(static_cast<unsigned char>(count)), ResultParameterError);
    EXPECT_TRUE(nothing_sent());
    EXPECT_EQ(length_, kCanary);
    EXPECT_EQ(data_, Bytes(250 + kTail, kCanary));
    EXPECT_EQ(exchange_state().ATReceiveMode, 1);
  }
  EXPECT_EQ(fake::elapsed_ms(), 0u);
}

TEST_F(Passthrough, LinksOtherThanSerialAreRefusedUnsent) {
  for (const Kind kind : {Kind::kTcp, Kind::kUsb}) {
    SCOPED_TRACE(test::link_kind_name(kind));
    test::reset_library();
    fake::Link& link = test::open_link(kind);
    exchange_state().ATReceiveMode = 2;
    EXPECT_EQ(ChangeATMode(&address_, 1, test::port_of(kind)), ResultPortInvalid);
    EXPECT_EQ(exchange_state().ATReceiveMode, 2);
    exchange_state().ATReceiveMode = 1;
    length_ = kCanary;
    EXPECT_EQ(TransparentCMD(&address_, 0, 2, kBytes, &length_, data_.data(), test::port_of(kind)),
              ResultPortInvalid);
    EXPECT_EQ(exchange_state().ATReceiveMode, 1);
    EXPECT_TRUE(link.writes().empty());
    EXPECT_EQ(length_, kCanary);
    std::int32_t length = 9;
    EXPECT_EQ(ATGetDataFromPort(exchange_state().ResponseFrame, &length, test::port_of(kind)),
              ResultPortInvalid);
    EXPECT_EQ(length, 0);
    EXPECT_EQ(fake::elapsed_ms(), 0u);
  }
  EXPECT_EQ(ChangeATMode(&address_, 1, 0), ResultPortInvalid);
  EXPECT_EQ(ChangeATMode(&address_, 1, 70000), ResultPortInvalid);
}

TEST_F(Passthrough, EachCommandChoosesItsEndRule) {
  peer_.add_answer(kModeReply, 2);
  EXPECT_EQ(ChangeATMode(&address_, 1, kCom), ResultOk);
  EXPECT_EQ(exchange_state().ATReceiveMode, 1);
  peer_.add_answer(kAnswer, 2);
  EXPECT_EQ(transparent(2), ResultOk);
  EXPECT_EQ(exchange_state().ATReceiveMode, 2);
}

// Text ahead of the reply that, cut off at the end of a read, looks like a
// Status-0 frame with a bad CRC: a CR that counts the bytes up to the cut,
// and the reply's address 00 where a Status would stand. Taken for the
// reply, it would fail a good reply that is still coming.
TEST_F(Passthrough, TextAheadOfAReplyCutByAReadIsNotTakenForIt) {
  const Bytes data = text("\r\n+CSQ: 23,99\r\n");
  const Bytes frame = test::reply(0x00, 0x4E, 0x00, data);
  struct Cut {
    const char* name;
    std::vector<fake::Chunk> answer;
  };
  // A 100-byte read ends 14 bytes after the CR: 86 bytes of text first.
  const Bytes long_echo = joined(Bytes(86, 'A'), text("\r\n"));
  const Bytes short_echo = text("AT\r\n");
  const auto at = static_cast<std::ptrdiff_t>(short_echo.size() - 2 + 14);
  const Bytes both = joined(short_echo, frame);
  const Cut cuts[] = {
      {"read_boundary_in_the_frame", {{3, joined(long_echo, frame)}}},
      // The module pauses 50 ms, longer than the 10-ms read interval, 14
      // bytes after the CR: the read before the pause comes back short.
      {"pause_in_the_frame",
       {{3, Bytes(both.begin(), both.begin() + at)}, {50, Bytes(both.begin() + at, both.end())}}},
  };
  for (const Cut& c : cuts) {
    SCOPED_TRACE(c.name);
    peer_.add_answer(c.answer);
    EXPECT_EQ(transparent(2), ResultOk);
    EXPECT_EQ(length_, data.size());
    EXPECT_TRUE(std::equal(data.begin(), data.end(), data_.begin()));
  }
}

struct TransparentCase {
  const char* name;
  Bytes answer;
  int result;
  Bytes data;  // written to the data buffer; its length to the length output
  std::uint32_t at_most_ms;
  std::uint32_t at_least_ms = 0;
};

TEST_F(Passthrough, TransparentOutcomes) {
  const Bytes longest = test::reply(kReplyAddress, 0x4E, 0, counting(250));
  const TransparentCase cases[] = {
      {"len_9", test::reply(kReplyAddress, 0x4E, 0, {1, 2, 3, 4}), ResultOk, {1, 2, 3, 4}, 100},
      {"behind_an_echo", joined(kEcho, kAnswer), ResultOk, text("OK\r\n"), 100},
      {"no_data", test::reply(kReplyAddress, 0x4E, 0), ResultOk, {}, 100},
      {"longest", longest, ResultOk, counting(250), 100},
      // The reader's error comes back at once, with nothing written.
      {"error_status", joined(kEcho, kAnswerError), 0x05, {}, 100},
      {"error_status_bad_crc", damaged(kAnswerError), ResultCommError, {}, 10600},
      {"wrong_echo", test::reply(kReplyAddress, 0x4F, 0, {1}), ResultCommandMismatch, {}, 100},
      // Taken once the line has gone quiet: the read after the one that
      // brought the frame comes back empty, after its 510 ms.
      {"bad_crc", damaged(kAnswer), ResultCrcError, {}, 600, 510},
      // The same when the frame ends exactly where a 100-byte read does.
      {"bad_crc_ends_a_read",
       joined(Bytes(100 - kAnswer.size(), 'A'), damaged(kAnswer)),
       ResultCrcError,
       {},
       600,
       510},
      {"text_behind", joined(kAnswer, text("\r\n")), ResultCommError, {}, 10600},
  };
  for (const TransparentCase& c : cases) {
    SCOPED_TRACE(c.name);
    peer_.add_answer(c.answer, 3);
    const std::uint64_t start = fake::elapsed_ms();
    EXPECT_EQ(transparent(2), c.result);
    EXPECT_LE(fake::elapsed_ms() - start, c.at_most_ms);
    EXPECT_GE(fake::elapsed_ms() - start, c.at_least_ms);
    EXPECT_EQ(address_, kCallerAddress);
    const bool filled = c.result == ResultOk;
    EXPECT_EQ(length_, filled ? c.data.size() : kCanary);
    Bytes expected = c.data;
    expected.resize(data_.size(), kCanary);
    EXPECT_EQ(data_, expected);
  }
}

struct ModeCase {
  const char* name;
  Bytes answer;
  int result;
  bool writes_back;
  std::uint32_t min_ms;
  std::uint32_t max_ms;
};

TEST_F(Passthrough, ChangeModeOutcomes) {
  const ModeCase cases[] = {
      {"status_0", kModeReply, ResultOk, true, 0, 100},
      {"behind_text", joined(text("+READY\r\n"), kModeReply), ResultOk, true, 0, 100},
      {"status_1", kModeError, 1, false, 0, 100},
      {"followed_by_crlf", joined(kModeReply, text("\r\n")), ResultCommError, false, 10000, 10600},
      {"silent", {}, ResultCommError, false, 7000, 7600},
  };
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.answer.empty()) peer_.add_answer(c.answer, 3);
    address_ = 0xFF;
    const std::uint64_t start = fake::elapsed_ms();
    EXPECT_EQ(ChangeATMode(&address_, 1, kCom), c.result);
    EXPECT_GE(fake::elapsed_ms() - start, c.min_ms);
    EXPECT_LE(fake::elapsed_ms() - start, c.max_ms);
    EXPECT_EQ(address_, c.writes_back ? kReplyAddress : 0xFF);
    if (c.answer.empty()) peer_ = fake::ScriptedPeer{};
  }
}

// ---- ATGetDataFromPort on the virtual clock --------------------------

class AtReceive : public test::LibraryTest {
 protected:
  void SetUp() override {
    test::LibraryTest::SetUp();
    link_ = &test::open_serial(kCom);
    exchange_state().ATReceiveMode = 2;
    buffer_.assign(256 + kTail, kCanary);
  }
  int receive() { return ATGetDataFromPort(buffer_.data(), &length_, kCom); }
  Bytes handed_over() const {
    return Bytes(buffer_.begin(), buffer_.begin() + std::max(length_, 0));
  }
  bool tail_intact() const {
    return Bytes(buffer_.begin() + 256, buffer_.end()) == Bytes(kTail, kCanary);
  }

  fake::Link* link_ = nullptr;
  Bytes buffer_;
  std::int32_t length_ = 0;
};

// Serial reads of up to 100 bytes last 510 ms without a byte and end 10 ms
// after the last one, with no pause between passes. Each inside row names
// the last arrival that completes; its outside row a millisecond later.
struct AtLimitCase {
  const char* name;
  bool split;  // the echo at 0 ms, the frame at arrive_ms
  std::uint32_t arrive_ms;
  int result;
};

class AtLimit : public AtReceive, public ::testing::WithParamInterface<AtLimitCase> {};

TEST_P(AtLimit, HoldsOnBothSides) {
  const AtLimitCase& c = GetParam();
  exchange_state().InventoryWaitFlag = 1;  // plays no part
  Module.InventoryScanTime[kCom] = 250;
  if (c.split) link_->deliver(kEcho, 0);
  link_->deliver(kAnswer, c.arrive_ms);
  EXPECT_EQ(receive(), c.result);
  EXPECT_EQ(handed_over(), c.result == ResultOk ? kAnswer : Bytes{});
}

void PrintTo(const AtLimitCase& c, std::ostream* os) {
  *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, AtLimit,
    ::testing::Values(AtLimitCase{"silence_inside", false, 7140, ResultOk},
                      AtLimitCase{"silence_outside", false, 7141, ResultCommError},
                      // The echo has started the reply; the frame may still
                      // come in the pass that runs past 10000 ms, to 10210.
                      AtLimitCase{"trickle_inside", true, 10210, ResultOk},
                      AtLimitCase{"trickle_outside", true, 10211, ResultCommError}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST_F(AtReceive, OnlyTheFrameIsHandedOver) {
  link_->deliver(joined(text("AT+GMR\r\r\nquorlin 1.0\r\n"), kAnswer), 5);
  ASSERT_EQ(receive(), ResultOk);
  EXPECT_EQ(handed_over(), kAnswer);
  EXPECT_EQ(buffer_[kAnswer.size()], kCanary);
}

TEST_F(AtReceive, TheAreaHolds8400Bytes) {
  // A frame that ends exactly at the 8400th byte is found.
  const Bytes longest = test::reply(kReplyAddress, 0x4E, 0, counting(250));
  Bytes noise(8400 - longest.size(), 'x');
  for (std::size_t at = 0; at < noise.size(); at += 700) {
    link_->deliver(
        Bytes(noise.begin() + static_cast<std::ptrdiff_t>(at),
              noise.begin() + static_cast<std::ptrdiff_t>(std::min(at + 700, noise.size()))),
        1);
  }
  link_->deliver(longest, 1);
  ASSERT_EQ(receive(), ResultOk);
  EXPECT_EQ(handed_over(), longest);
  EXPECT_TRUE(tail_intact());

  // One byte more, and the read that would overfill it ends the receive.
  test::reset_library();
  link_ = &test::open_serial(kCom);
  exchange_state().ATReceiveMode = 2;
  buffer_.assign(256 + kTail, kCanary);
  link_->deliver(Bytes(8401, 'x'), 1);
  EXPECT_EQ(receive(), ResultCommError);
  EXPECT_LT(fake::elapsed_ms(), 7000u);
  EXPECT_EQ(length_, 0);
  EXPECT_EQ(buffer_, Bytes(256 + kTail, kCanary));
}

TEST_F(AtReceive, ModeZeroRecognisesNothing) {
  exchange_state().ATReceiveMode = 0;
  link_->deliver(kModeReply, 5);
  EXPECT_EQ(receive(), ResultCommError);
  EXPECT_GT(fake::elapsed_ms(), 10000u);
}

TEST_F(AtReceive, SerialPortNotOpenIsRefusedAtOnce) {
  std::int32_t length = 4;
  EXPECT_EQ(ATGetDataFromPort(buffer_.data(), &length, 9), ResultPortInvalid);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(fake::elapsed_ms(), 0u);
}

}  // namespace
}  // namespace quorlin

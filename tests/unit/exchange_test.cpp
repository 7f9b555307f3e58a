// The common exchange: request layout, the Len bound, and the order of the
// reply checks with each write-back form.
#include <gtest/gtest.h>

#include <vector>

#include "link/module_state.h"
#include "protocol/exchange.h"
#include "tests/support/library_state.h"

namespace quorlin {
namespace {

constexpr int kCom = 4;
constexpr std::uint8_t kCode = 0x42;

class Exchange : public test::SerialPeerTest<kCom> {
 protected:
  const std::vector<std::uint8_t>& sent() { return link_->written(); }
};

TEST_F(Exchange, RequestTooLongForItsLenIsRefusedUnsent) {
  std::vector<std::uint8_t> data(frame::kMaxRequestData + 1, 0xAB);
  std::uint8_t address = 0x00;
  RequestData request;
  request.add(data.data(), data.size());
  EXPECT_EQ(run_with_slots(form_n(kCode), &address, request, kCom), ResultParameterError);
  EXPECT_TRUE(sent().empty());
}

TEST_F(Exchange, LongestRequestFillsLen255) {
  std::vector<std::uint8_t> data(frame::kMaxRequestData, 0xAB);
  std::uint8_t address = 0x07;
  RequestData request;
  request.add(data.data(), data.size());
  (void)run_with_slots(form_n(kCode), &address, request, kCom);
  ASSERT_EQ(sent().size(), 256u);
  EXPECT_EQ(sent()[0], 0xFF);
  EXPECT_EQ(sent()[1], 0x07);
  EXPECT_EQ(sent()[2], kCode);
}

struct FormCase {
  const char* name;
  WriteBack form;
  std::vector<std::uint8_t> reply;
  int result;
  bool address_written;
  bool filled;
};

class WriteBackForms : public Exchange, public ::testing::WithParamInterface<FormCase> {};

TEST_P(WriteBackForms, ChecksInOrderThenWritesBackAsTheFormSays) {
  const FormCase& c = GetParam();
  peer_.add_answer(c.reply, 5);
  std::uint8_t address = 0xFF;
  bool filled = false;
  const int result = run_with_fill({.code = kCode, .write_back = c.form}, &address, {}, kCom,
                                   nullptr, {}, [&](const frame::FrameView&) { filled = true; });
  EXPECT_EQ(result, c.result);
  EXPECT_EQ(address, c.address_written ? 0x03 : 0xFF);
  EXPECT_EQ(filled, c.filled);
}

std::vector<std::uint8_t> bad_crc(std::vector<std::uint8_t> frame) {
  frame.back() ^= 1;
  return frame;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, WriteBackForms,
    ::testing::Values(
        FormCase{"S_ok", WriteBack::kOnSuccess, test::reply(3, kCode, 0), 0, true, true},
        FormCase{"S_status", WriteBack::kOnSuccess, test::reply(3, kCode, 5), 5, false, false},
        FormCase{"A_ok", WriteBack::kAlways, test::reply(3, kCode, 0), 0, true, true},
        FormCase{"A_status", WriteBack::kAlways, test::reply(3, kCode, 5), 5, true, false},
        FormCase{"N_ok", WriteBack::kNever, test::reply(3, kCode, 0), 0, false, true},
        FormCase{"N_status", WriteBack::kNever, test::reply(3, kCode, 5), 5, false, false},
        FormCase{"A_crc_before_status", WriteBack::kAlways, bad_crc(test::reply(3, kCode, 5)),
                 ResultCrcError, false, false},
        FormCase{"A_command_mismatch", WriteBack::kAlways, test::reply(3, kCode + 1, 0),
                 ResultCommandMismatch, false, false}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// A receive that notes the flag it saw and fails after its first read.
std::int32_t flag_seen_by_receive = -1;
std::optional<frame::Bytes> note_flag(const std::uint8_t*, std::size_t, Transport, std::size_t&) {
  flag_seen_by_receive = exchange_state().InventoryWaitFlag;
  return std::nullopt;
}
constexpr ReceivePolicy kSpyReceive{.end_rule = note_flag, .limits = {.silence_ms = 0}};

TEST_F(Exchange, WaitFlagRules) {
  struct Case {
    WaitFlagRule rule;
    std::int32_t before;
    std::int32_t during;
    std::int32_t after;
  };
  for (const Case& c :
       {Case{WaitFlagRule::kUntouched, 1, 1, 1}, Case{WaitFlagRule::kZeroAfter, 1, 1, 0},
        Case{WaitFlagRule::kZeroBeforeAndAfter, 1, 0, 0},
        Case{WaitFlagRule::kInventory, 0, 1, 0}}) {
    exchange_state().InventoryWaitFlag = c.before;
    flag_seen_by_receive = -1;
    std::uint8_t address = 0;
    EXPECT_EQ(run_with_slots({.code = kCode,
                              .write_back = WriteBack::kNever,
                              .wait_flag = c.rule,
                              .receive = &kSpyReceive},
                             &address, {}, kCom),
              ResultCommError);
    EXPECT_EQ(flag_seen_by_receive, c.during);
    EXPECT_EQ(exchange_state().InventoryWaitFlag, c.after);
  }
}

TEST_F(Exchange, ClearingRules) {
  struct Case {
    Clearing clearing;
    std::uint8_t at_4999;
    std::uint8_t at_5000;
  };
  for (const Case& c : {Case{Clearing::kNone, 0xEE, 0xEE}, Case{Clearing::kFirst5000, 0, 0xEE},
                        Case{Clearing::kAll, 0, 0}}) {
    std::fill(std::begin(exchange_state().ResponseFrame), std::end(exchange_state().ResponseFrame),
              0xEE);
    exchange_state().response_dirty = kResponseFrameSize;
    std::uint8_t address = 0;
    (void)run_with_slots({.code = kCode,
                          .write_back = WriteBack::kNever,
                          .clearing = c.clearing,
                          .receive = &kSpyReceive},
                         &address, {}, kCom);
    EXPECT_EQ(exchange_state().ResponseFrame[4999], c.at_4999);
    EXPECT_EQ(exchange_state().ResponseFrame[5000], c.at_5000);
  }
}

}  // namespace
}  // namespace quorlin

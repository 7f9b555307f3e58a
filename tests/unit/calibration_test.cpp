// Calibration and factory-test commands: request layouts, the write-back
// forms, every output from short and long replies, self-test mode's lone
// byte, and the limits of GetDataFromPort2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/quorlin.h"
#include "link/module_state.h"
#include "tests/support/library_state.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = test::LinkKind;
constexpr int kCom = test::kTestCom;
constexpr std::uint8_t kCanary = 0xEE;
// Bytes past each output buffer that must stay untouched.
constexpr std::size_t kTail = 8;
constexpr std::uint8_t kCallerAddress = 0x00;
constexpr std::uint8_t kReplyAddress = 0x07;

// The caller's output buffers of one call, in argument order, each with a
// canary tail.
using Outs = std::vector<Bytes>;

enum class Form { kS, kA, kN };

struct Row {
  const char* name;
  int (*call)(unsigned char* address, Outs& o, int port);
  std::uint8_t code;
  std::uint8_t len;
  Bytes data;                        // request data bytes
  std::vector<std::size_t> outputs;  // sizes of the output buffers
  Form form;
};

unsigned char kPowerList[31] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A,
                                0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25,
                                0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E};
unsigned char kFirst4[4] = {0xA1, 0xA2, 0xA3, 0xA4};
unsigned char kSecond4[4] = {0xB1, 0xB2, 0xB3, 0xB4};
unsigned char kOffset[2] = {0xC1, 0xC2};
unsigned char kFrequency[4] = {0x01, 0x02, 0x03, 0x04};

Bytes power_list() {
  return Bytes(kPowerList, kPowerList + sizeof kPowerList);
}

const Row kRows[] = {
    {"SetDAC",
     [](unsigned char* a, Outs&, int p) { return SetDAC(a, 0x5A, p); },
     0x29,
     5,
     {0x5A},
     {},
     Form::kA},
    {"GetDAC",
     [](unsigned char* a, Outs& o, int p) { return GetDAC(a, o[0].data(), p); },
     0x2A,
     4,
     {},
     {1},
     Form::kS},
    {"CheckPowerParameter",
     [](unsigned char* a, Outs& o, int p) { return CheckPowerParameter(a, o[0].data(), p); },
     0x2B,
     4,
     {},
     {1},
     Form::kS},
    {"SolidifyDACandPowerlist",
     [](unsigned char* a, Outs& o, int p) {
       return SolidifyDACandPowerlist(a, kPowerList, o[0].data(), p);
     },
     0x2C,
     35,
     power_list(),
     {1},
     Form::kS},
    {"GetStartInformation",
     [](unsigned char* a, Outs& o, int p) {
       return GetStartInformation(a, o[0].data(), o[1].data(), o[2].data(), o[3].data(),
                                  o[4].data(), o[5].data(), o[6].data(), o[7].data(), o[8].data(),
                                  p);
     },
     0x2D,
     4,
     {},
     {1, 1, 1, 1, 1, 1, 1, 1, 1},
     Form::kS},
    {"RfOutput",
     [](unsigned char* a, Outs&, int p) { return RfOutput(a, 0x03, p); },
     0x30,
     5,
     {0x03},
     {},
     Form::kS},
    {"DeleteRfOutput",
     [](unsigned char* a, Outs& o, int p) { return DeleteRfOutput(a, o[0].data(), p); },
     0x32,
     4,
     {},
     {1},
     Form::kS},
    {"GetADValue",
     [](unsigned char* a, Outs& o, int p) { return GetADValue(a, 0x02, o[0].data(), p); },
     0x61,
     5,
     {0x02},
     {2},
     Form::kS},
    {"SetAValue",
     [](unsigned char* a, Outs&, int p) { return SetAValue(a, 0x04, kFirst4, kSecond4, p); },
     0x62,
     13,
     {0x04, 0xA1, 0xA2, 0xA3, 0xA4, 0xB1, 0xB2, 0xB3, 0xB4},
     {},
     Form::kS},
    {"AutoTable",
     [](unsigned char* a, Outs&, int p) { return AutoTable(a, p); },
     0x63,
     4,
     {},
     {},
     Form::kS},
    {"AutoOffset",
     [](unsigned char* a, Outs&, int p) { return AutoOffset(a, p); },
     0x64,
     4,
     {},
     {},
     Form::kS},
    {"GetAdjustPara",
     [](unsigned char* a, Outs& o, int p) { return GetAdjustPara(a, o[0].data(), p); },
     0x65,
     4,
     {},
     {148},
     Form::kS},
    {"GetCheckPWR",
     [](unsigned char* a, Outs& o, int p) { return GetCheckPWR(a, o[0].data(), o[1].data(), p); },
     0x67,
     4,
     {},
     {2, 2},
     Form::kS},
    {"SetDCOffset",
     [](unsigned char* a, Outs&, int p) { return SetDCOffset(a, kOffset, p); },
     0x6C,
     6,
     {0xC1, 0xC2},
     {},
     Form::kS},
    {"SetQS",
     [](unsigned char* a, Outs&, int p) { return SetQS(a, 0x11, 0x22, p); },
     0x81,
     6,
     {0x11, 0x22},
     {},
     Form::kS},
    {"GetQS",
     [](unsigned char* a, Outs& o, int p) { return GetQS(a, o[0].data(), o[1].data(), p); },
     0x82,
     4,
     {},
     {1, 1},
     Form::kS},
    {"InSelfTestMode_on",
     [](unsigned char* a, Outs&, int p) { return InSelfTestMode(a, 1, p); },
     0x26,
     4,
     {},
     {},
     Form::kA},
    {"EnableTestFreq",
     [](unsigned char* a, Outs&, int p) { return EnableTestFreq(a, kFrequency, 0x09, p); },
     0x60,
     9,
     {0x01, 0x02, 0x03, 0x04, 0x09},
     {},
     Form::kS},
    {"SetFlashRom",
     [](unsigned char* a, Outs&, int p) { return SetFlashRom(a, p); },
     0x84,
     4,
     {},
     {},
     Form::kN},
};

std::size_t total_output(const Row& row) {
  std::size_t total = 0;
  for (const std::size_t size : row.outputs) total += size;
  return total;
}

// Reply data 1, 2, 3, ...
Bytes counting(std::size_t count) {
  Bytes data(count);
  for (std::size_t i = 0; i < count; ++i) data[i] = static_cast<std::uint8_t>(i + 1);
  return data;
}

class Calibration : public test::SerialPeerTest<kCom> {
 protected:
  // Runs the row with fresh canary-filled outputs.
  int run(const Row& row) {
    outs_.clear();
    for (const std::size_t size : row.outputs) outs_.emplace_back(size + kTail, kCanary);
    address_ = kCallerAddress;
    return row.call(&address_, outs_, kCom);
  }
  // The outputs' documented bytes laid end to end, and whether every tail
  // kept its canary.
  Bytes written() const {
    Bytes all;
    for (const Bytes& out : outs_) all.insert(all.end(), out.begin(), out.end() - kTail);
    return all;
  }
  bool tails_intact() const {
    for (const Bytes& out : outs_) {
      for (auto it = out.end() - kTail; it != out.end(); ++it) {
        if (*it != kCanary) return false;
      }
    }
    return true;
  }
  const Bytes& sent() const { return link_->writes().back(); }

  Outs outs_;
  unsigned char address_ = kCallerAddress;
};

TEST_F(Calibration, RequestLayouts) {
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    (void)run(row);
    ASSERT_FALSE(link_->writes().empty());
    EXPECT_EQ(sent(), test::request(kCallerAddress, row.code, row.data));
    EXPECT_EQ(sent()[0], row.len);
  }
}

// One reply and what it must leave behind, for every row.
struct Outcome {
  const char* name;
  std::uint8_t status;
  bool wrong_echo;
  bool bad_crc;
  int result;  // kEchoStatus: the reply's Status
};
constexpr int kEchoStatus = -1;

TEST_F(Calibration, OutcomesOfEveryCommand) {
  const Outcome outcomes[] = {
      {"status_0", 0, false, false, ResultOk},
      {"status_5", 5, false, false, kEchoStatus},
      {"wrong_echo", 0, true, false, ResultCommandMismatch},
      {"bad_crc", 5, false, true, ResultCrcError},
  };
  for (const Row& row : kRows) {
    for (const Outcome& o : outcomes) {
      SCOPED_TRACE(std::string(row.name) + " " + o.name);
      Bytes reply = test::reply(kReplyAddress, o.wrong_echo ? 0x77 : row.code, o.status,
                                counting(total_output(row)));
      if (o.bad_crc) reply.back() ^= 0x01;
      peer_.add_answer(reply, 3);
      const int result = run(row);
      const bool checked = o.result != ResultCommandMismatch && o.result != ResultCrcError;
      EXPECT_EQ(result, o.result == kEchoStatus ? o.status : o.result);
      const bool writes_back =
          checked && row.form != Form::kN && (o.status == 0 || row.form == Form::kA);
      EXPECT_EQ(address_, writes_back ? kReplyAddress : kCallerAddress);
      const bool filled = checked && o.status == 0;
      EXPECT_EQ(written(),
                filled ? counting(total_output(row)) : Bytes(total_output(row), kCanary));
      EXPECT_TRUE(tails_intact());
    }
  }
}

TEST_F(Calibration, OutputsTakeOnlyWhatTheReplyCarries) {
  for (const Row& row : kRows) {
    const std::size_t total = total_output(row);
    if (total == 0) continue;
    // No data, one byte short, exactly enough, and the longest reply.
    for (const std::size_t carried : {std::size_t{0}, total - 1, total, frame::kMaxReplyData}) {
      SCOPED_TRACE(std::string(row.name) + " carrying " + std::to_string(carried));
      peer_.add_answer(test::reply(kReplyAddress, row.code, 0, counting(carried)), 3);
      ASSERT_EQ(run(row), ResultOk);
      Bytes expected = counting(std::min(carried, total));
      expected.resize(total, kCanary);
      EXPECT_EQ(written(), expected);
      EXPECT_TRUE(tails_intact());
    }
  }
}

TEST_F(Calibration, CodesSharedWithTheSettingsCheckOnlyTheEcho) {
  // 0x60 and 0x61 serve settings commands too; the reply check looks at
  // the echoed code alone.
  peer_.add_answer(test::reply(kReplyAddress, 0x61, 0, {0x34, 0x12}), 3);
  unsigned char ad[2] = {0, 0};
  EXPECT_EQ(GetADValue(&address_, 0x00, ad, kCom), ResultOk);
  EXPECT_EQ(ad[0], 0x34);
  EXPECT_EQ(ad[1], 0x12);
}

TEST_F(Calibration, SelfTestSwitchAndBothEchoes) {
  struct Case {
    int on;
    bool lone_byte;
  };
  for (const Case& c : {Case{0, true}, Case{1, false}, Case{0x100, false}, Case{-1, false}}) {
    for (const std::uint8_t echo : {std::uint8_t{0x26}, std::uint8_t{0xA5}, std::uint8_t{0x27}}) {
      for (const std::uint8_t status : {std::uint8_t{0}, std::uint8_t{5}}) {
        SCOPED_TRACE("switch " + std::to_string(c.on) + " echo " + std::to_string(echo) +
                     " status " + std::to_string(status));
        peer_.add_answer(test::reply(kReplyAddress, echo, status), 3);
        address_ = kCallerAddress;
        const int result = InSelfTestMode(&address_, c.on, kCom);
        EXPECT_EQ(sent(), c.lone_byte ? Bytes{0xA5} : test::request(kCallerAddress, 0x26));
        const bool accepted = echo != 0x27;
        EXPECT_EQ(result, accepted ? int{status} : int{ResultCommandMismatch});
        EXPECT_EQ(address_, accepted ? kReplyAddress : kCallerAddress);
      }
    }
  }
}

TEST_F(Calibration, SelfTestExitIsTheLoneByteOnEveryLink) {
  for (const Kind kind : {Kind::kSerial, Kind::kTcp, Kind::kUsb}) {
    SCOPED_TRACE(test::link_kind_name(kind));
    test::reset_library();
    fake::Link& link = test::open_link(kind);
    link.deliver(test::reply(kReplyAddress, 0xA5, 0), 5);
    EXPECT_EQ(InSelfTestMode(&address_, 0, test::port_of(kind)), ResultOk);
    ASSERT_EQ(link.writes().size(), 1u);
    EXPECT_EQ(link.writes()[0], Bytes{0xA5});
  }
}

TEST_F(Calibration, FlashCommitNeverWritesTheAddressBack) {
  peer_.add_answer(test::reply(kReplyAddress, 0x84, 0), 3);
  address_ = 0xFF;
  EXPECT_EQ(SetFlashRom(&address_, kCom), ResultOk);
  EXPECT_EQ(address_, 0xFF);
}

TEST_F(Calibration, ReceiveFailuresWriteNothing) {
  unsigned char dac = 0x42;
  EXPECT_EQ(GetDAC(&address_, &dac, kCom), ResultCommError);
  EXPECT_EQ(SetDAC(&address_, 1, 9), ResultPortInvalid);
  EXPECT_EQ(dac, 0x42);
  EXPECT_EQ(address_, kCallerAddress);
}

// GetDataFromPort2's limits. A serial pass is a 1-byte read (up to 15 ms,
// ending at once on a byte) and a 10-ms pause; a TCP pass a wait of up to
// 1000 ms; a USB pass a 1-ms poll. Each inside row names the last arrival
// time that still completes; its outside row a millisecond later fails. On
// serial links the five bytes still to come after that arrival take four
// more passes, so the total rows sit 40 ms before the limit.
struct LimitCase {
  const char* name;
  Kind kind;
  std::uint32_t first_ms;  // arrival of the first three bytes; kNone: with the rest
  std::uint32_t rest_ms;   // arrival of the rest of the reply
  int result;
};
constexpr std::uint32_t kWhole = UINT32_MAX;

const Bytes kCalibrationReply = test::reply(kReplyAddress, 0x63, 0, {0x01, 0x02});

class LongReceive : public test::LibraryTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(LongReceive, HoldsOnBothSidesWhateverTheInventoryFlag) {
  const LimitCase& c = GetParam();
  const std::vector<std::int32_t> flags = c.kind == Kind::kTcp ? std::vector{0} : std::vector{0, 1};
  for (const std::int32_t wait_flag : flags) {
    SCOPED_TRACE(wait_flag != 0 ? "inventory flag set" : "inventory flag clear");
    test::reset_library();
    fake::Link& link = test::open_link(c.kind);
    exchange_state().InventoryWaitFlag = wait_flag;
    Module.InventoryScanTime[static_cast<std::size_t>(test::port_of(c.kind))] = 250;
    const Bytes& reply = kCalibrationReply;
    if (c.first_ms == kWhole) {
      link.deliver(reply, c.rest_ms);
    } else {
      link.deliver(Bytes(reply.begin(), reply.begin() + 3), c.first_ms);
      link.deliver(Bytes(reply.begin() + 3, reply.end()), c.rest_ms);
    }
    std::int32_t length = 0;
    EXPECT_EQ(GetDataFromPort2(exchange_state().ResponseFrame, &length, test::port_of(c.kind)),
              c.result);
    if (c.result == ResultOk) {
      EXPECT_EQ(length, static_cast<int>(reply.size()));
    }
  }
}

void PrintTo(const LimitCase& c, std::ostream* os) {
  *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Limits, LongReceive,
    ::testing::Values(
        // Silence: nothing by the first pass that ends after 10000 ms.
        LimitCase{"serial_silence_inside", Kind::kSerial, kWhole, 10015, ResultOk},
        LimitCase{"serial_silence_outside", Kind::kSerial, kWhole, 10016, ResultCommError},
        LimitCase{"usb_silence_inside", Kind::kUsb, kWhole, 10001, ResultOk},
        LimitCase{"usb_silence_outside", Kind::kUsb, kWhole, 10002, ResultCommError},
        // A reply that starts at 9 s may end until 12 s; one that starts at
        // 10.5 s is never read.
        LimitCase{"serial_late_start", Kind::kSerial, 9000, 11900, ResultOk},
        LimitCase{"serial_start_after_silence", Kind::kSerial, 10500, 10500, ResultCommError},
        // A trickle runs into the total limit: 12000 ms, the end included.
        LimitCase{"serial_total_inside", Kind::kSerial, 0, 11959, ResultOk},
        LimitCase{"serial_total_outside", Kind::kSerial, 0, 11960, ResultCommError},
        LimitCase{"usb_total_inside", Kind::kUsb, 0, 12000, ResultOk},
        LimitCase{"usb_total_outside", Kind::kUsb, 0, 12001, ResultCommError},
        // TCP keeps the generic limits: 1000 ms of silence, 2000 in all
        // (stretched, as there, while the inventory flag is set).
        LimitCase{"tcp_silence_inside", Kind::kTcp, kWhole, 2000, ResultOk},
        LimitCase{"tcp_silence_outside", Kind::kTcp, kWhole, 2001, ResultCommError},
        LimitCase{"tcp_total_inside", Kind::kTcp, 0, 3000, ResultOk},
        LimitCase{"tcp_total_outside", Kind::kTcp, 0, 3001, ResultCommError}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

class LongReceiveEdges : public test::LibraryTest {};

TEST_F(LongReceiveEdges, SerialReadsOneBytePerPassWithAPause) {
  fake::Link& link = test::open_serial(kCom);
  link.deliver(kCalibrationReply, 0);
  std::int32_t length = 0;
  ASSERT_EQ(GetDataFromPort2(exchange_state().ResponseFrame, &length, kCom), ResultOk);
  // One byte a pass, 10 ms of pause after each pass that did not complete.
  EXPECT_EQ(fake::elapsed_ms(), (kCalibrationReply.size() - 1) * 10);
}

TEST_F(LongReceiveEdges, AutoTableWaitsForASilentReaderJustOverTenSeconds) {
  fake::Link& link = test::open_serial(kCom);
  unsigned char address = 0;
  EXPECT_EQ(AutoOffset(&address, kCom), ResultCommError);
  EXPECT_GT(fake::elapsed_ms(), 10000u);
  EXPECT_LT(fake::elapsed_ms(), 10100u);
  EXPECT_EQ(link.writes().back(), test::request(0x00, 0x64));
}

TEST_F(LongReceiveEdges, NoMoreThan6000BytesAreGathered) {
  fake::Link& link = test::open_usb(test::kTestUsbIndex);
  link.deliver(Bytes(7000, 0xFF), 1);
  Bytes buffer(6000 + kTail, kCanary);
  std::int32_t length = 0;
  EXPECT_EQ(GetDataFromPort2(buffer.data(), &length, test::kTestUsbIndex), ResultCommError);
  EXPECT_LE(length, 6000);
  EXPECT_EQ(Bytes(buffer.end() - kTail, buffer.end()), Bytes(kTail, kCanary));
}

TEST_F(LongReceiveEdges, IndexesWithoutALinkAreRefusedAtOnce) {
  for (const int index : {0, 7, 300, 70000}) {
    std::int32_t length = 5;
    EXPECT_EQ(GetDataFromPort2(exchange_state().ResponseFrame, &length, index), ResultPortInvalid);
    EXPECT_EQ(length, 0);
  }
  EXPECT_EQ(fake::elapsed_ms(), 0u);
}

}  // namespace
}  // namespace quorlin

// Reader settings: the request of each, and what each writes back and fills
// for a successful, a refused and a short reply.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "link/module_state.h"
#include "tests/support/library_state.h"
#include "tests/support/sim_peer.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Runs reader settings through a table of rows and checks the request sent, the address written
// back and the outputs filled, for good, refused, short and damaged replies. A row holds a call
// and what is expected of it, and the parameterized tests apply the same checks to each row with a
// scripted peer. Rules that do not fit the table, such as the serial number guard and the wait
// flag, have their own tests on the same fixture. The last group talks to a simulated reader that
// keeps its settings, so values can be set and then read back.
constexpr int kCom = 3;
constexpr std::uint8_t kCanary = 0xEE;
// Must differ from the caller's address, otherwise a written-back address could not be told from
// an untouched one.
constexpr std::uint8_t kReplyAddress = 0x07;
constexpr std::uint8_t kCallerAddress = 0x00;

// Two output buffers, larger than any output, filled with the canary, so a
// test sees how far each output was written.
struct Sinks {
  // Eight bytes are more than the largest output, the six of GetTime, so a write that runs too far
  // lands in canary bytes and is seen.
  std::array<Bytes, 2> out{Bytes(8, kCanary), Bytes(8, kCanary)};
  unsigned char* at(std::size_t k) { return out[k].data(); }
};

// One output: which sink, its first reply data byte, its size.
struct Slot {
  std::size_t sink;
  // Counted from the first byte after the status, so GetWorkTime's slots 1 and 2 skip data byte 0.
  std::size_t from;
  std::size_t size;
};

// Tells when the call replaces the caller's address with the one in the reply: kA and kAS also on
// a refusal, kS on success, kN and kNS in neither case. writes_address turns this into the
// expected value.
enum class Kind { kA, kS, kN, kNS, kAS };

struct Row {
  const char* name;
  // A plain function pointer gives calls with different parameters one shape. The lambdas that
  // fill it therefore capture nothing and take their arguments from constants or from the sinks.
  int (*call)(unsigned char* address, Sinks& sinks, int port);
  // Serves twice: as the command expected in the request and as the command echoed in the scripted
  // reply.
  std::uint8_t code;
  Bytes data;
  Kind kind;
  std::vector<Slot> slots;
};

unsigned char kSerial[4] = {0x11, 0x22, 0x33, 0x44};
unsigned char kClock[6] = {24, 12, 22, 18, 30, 59};
unsigned char kMaskAddress[2] = {0x00, 0x20};
// More mask bytes than any mask takes: only ceil(bits / 8) are sent.
unsigned char kMaskBytes[32] = {0xE2, 0x00, 0x77, 0x77};
// The two guard bytes SetSeriaNo sends ahead of the serial number as long as no other guard has
// been set.
constexpr std::uint8_t kDefaultGuard0 = 0x5A;
constexpr std::uint8_t kDefaultGuard1 = 0xA5;

// A new row is picked up by the ConfigSettings tests, and by ConfigOutputs too if it has slots.
// SetTagCustomFunction uses its sink both ways: the canary already in it goes out as the request's
// data byte, and the reply's first data byte then replaces it.
const Row kRows[] = {
    {"SetRegion",
     [](unsigned char* a, Sinks&, int p) { return SetRegion(a, 0x31, 0x02, p); },
     0x22,
     {0x31, 0x02},
     Kind::kA,
     {}},
    {"SetAddress",
     [](unsigned char* a, Sinks&, int p) { return SetAddress(a, 0x09, p); },
     0x24,
     {0x09},
     Kind::kA,
     {}},
    {"SetInventoryScanTime",
     [](unsigned char* a, Sinks&, int p) { return SetInventoryScanTime(a, 0x0A, p); },
     0x25,
     {0x0A},
     Kind::kA,
     {}},
    {"SetRfPower",
     [](unsigned char* a, Sinks&, int p) { return SetRfPower(a, 0x1E, p); },
     0x2F,
     {0x1E},
     Kind::kS,
     {}},
    {"BuzzerAndLEDControl",
     [](unsigned char* a, Sinks&, int p) { return BuzzerAndLEDControl(a, 1, 2, 3, p); },
     0x33,
     {1, 2, 3},
     Kind::kN,
     {}},
    {"SetAntennaMultiplexing",
     [](unsigned char* a, Sinks&, int p) { return SetAntennaMultiplexing(a, 0x03, p); },
     0x3F,
     {0x03},
     Kind::kN,
     {}},
    {"SetTagCustomFunction",
     [](unsigned char* a, Sinks& s, int p) { return SetTagCustomFunction(a, s.at(0), p); },
     0x3A,
     {kCanary},
     Kind::kS,
     {{0, 0, 1}}},
    {"SetSeriaNo",
     [](unsigned char* a, Sinks&, int p) { return SetSeriaNo(a, kSerial, p); },
     0x4B,
     {kDefaultGuard0, kDefaultGuard1, 0x11, 0x22, 0x33, 0x44},
     Kind::kS,
     {}},
    {"GetSeriaNo",
     [](unsigned char* a, Sinks& s, int p) { return GetSeriaNo(a, s.at(0), p); },
     0x4C,
     {},
     Kind::kS,
     {{0, 0, 4}}},
    {"SetWorkTime",
     [](unsigned char* a, Sinks&, int p) { return SetWorkTime(a, 5, 7, p); },
     0x60,
     {0x00, 5, 7},
     Kind::kS,
     {}},
    {"GetWorkTime",
     [](unsigned char* a, Sinks& s, int p) { return GetWorkTime(a, s.at(0), s.at(1), p); },
     0x61,
     {},
     Kind::kS,
     {{0, 1, 1}, {1, 2, 1}}},
    {"SetCheckAnt",
     [](unsigned char* a, Sinks&, int p) { return SetCheckAnt(a, 0x01, p); },
     0x66,
     {0x01},
     Kind::kS,
     {}},
    {"SetCommType",
     [](unsigned char* a, Sinks&, int p) { return SetCommType(a, 0x02, p); },
     0x6A,
     {0x02},
     Kind::kS,
     {}},
    {"GetModuleVersion",
     [](unsigned char* a, Sinks& s, int p) { return GetModuleVersion(a, s.at(0), p); },
     0x83,
     {},
     Kind::kNS,
     {{0, 0, 2}}},
    {"SetCustomFunction",
     [](unsigned char* a, Sinks&, int p) { return SetCustomFunction(a, 0x40, p); },
     0xA0,
     {0x40},
     Kind::kA,
     {}},
    {"GetCustomFunction",
     [](unsigned char* a, Sinks& s, int p) { return GetCustomFunction(a, s.at(0), p); },
     0xA1,
     {},
     Kind::kAS,
     {{0, 0, 1}}},
    // Work mode and autonomous operation.
    {"SetWorkMode",
     [](unsigned char* a, Sinks&, int p) { return SetWorkMode(a, 0x01, p); },
     0x35,
     {0x01},
     Kind::kN,
     {}},
    {"SetEASSensitivity",
     [](unsigned char* a, Sinks&, int p) { return SetEASSensitivity(a, 0x08, p); },
     0x37,
     {0x08},
     Kind::kN,
     {}},
    {"SetResponsePamametersofAuto_runningMode",
     [](unsigned char* a, Sinks&, int p) {
       return SetResponsePamametersofAuto_runningMode(a, 0x01, 0x02, p);
     },
     0x3C,
     {0x01, 0x02},
     Kind::kN,
     {}},
    {"SetInventoryInterval",
     [](unsigned char* a, Sinks&, int p) { return SetInventoryInterval(a, 0x05, p); },
     0x3D,
     {0x05},
     Kind::kN,
     {}},
    {"SelectTagType",
     [](unsigned char* a, Sinks&, int p) { return SelectTagType(a, 0x04, p); },
     0x3E,
     {0x04},
     Kind::kN,
     {}},
    {"SetBeepNotification",
     [](unsigned char* a, Sinks&, int p) { return SetBeepNotification(a, 0x01, p); },
     0x40,
     {0x01},
     Kind::kN,
     {}},
    {"SetReal_timeClock",
     [](unsigned char* a, Sinks&, int p) { return SetReal_timeClock(a, kClock, p); },
     0x41,
     {24, 12, 22, 18, 30, 59},
     Kind::kN,
     {}},
    {"GetTime",
     [](unsigned char* a, Sinks& s, int p) { return GetTime(a, s.at(0), p); },
     0x42,
     {},
     Kind::kNS,
     {{0, 0, 6}}},
    {"SetRelay",
     [](unsigned char* a, Sinks&, int p) { return SetRelay(a, 0x01, p); },
     0x45,
     {0x01},
     Kind::kN,
     {}},
    {"SetGPIO",
     [](unsigned char* a, Sinks&, int p) { return SetGPIO(a, 0x03, p); },
     0x46,
     {0x03},
     Kind::kN,
     {}},
    {"GetGPIOStatus",
     [](unsigned char* a, Sinks& s, int p) { return GetGPIOStatus(a, s.at(0), p); },
     0x47,
     {},
     Kind::kNS,
     {{0, 0, 1}}},
    {"SetNotificationPulseOutput",
     [](unsigned char* a, Sinks&, int p) { return SetNotificationPulseOutput(a, 0x02, p); },
     0x48,
     {0x02},
     Kind::kN,
     {}},
    {"SetTriggerTime",
     [](unsigned char* a, Sinks&, int p) { return SetTriggerTime(a, 0x0A, p); },
     0x49,
     {0x0A},
     Kind::kN,
     {}},
    {"SetTIDParameter",
     [](unsigned char* a, Sinks&, int p) { return SetTIDParameter(a, 0x00, 0x06, p); },
     0x4A,
     {0x00, 0x06},
     Kind::kS,
     {}},
    {"SetRevDelay",
     [](unsigned char* a, Sinks&, int p) { return SetRevDelay(a, 0x03, p); },
     0x27,
     {0x03},
     Kind::kN,
     {}},
    {"GetRevDelay",
     [](unsigned char* a, Sinks& s, int p) { return GetRevDelay(a, s.at(0), p); },
     0x31,
     {},
     Kind::kNS,
     {{0, 0, 1}}},
    {"SetMask_9_bits",
     [](unsigned char* a, Sinks&, int p) { return SetMask(a, 1, kMaskAddress, 9, kMaskBytes, p); },
     0x3B,
     {1, 0x00, 0x20, 9, 0xE2, 0x00},
     Kind::kN,
     {}},
    // The tag-record buffer.
    {"ClearTagBuffer",
     [](unsigned char* a, Sinks&, int p) { return ClearTagBuffer(a, p); },
     0x44,
     {},
     Kind::kN,
     {}},
};

// GoogleTest finds this overload by the argument's type and shows the row's name in its messages
// instead of a dump of the struct's bytes.
void PrintTo(const Row& row, std::ostream* os) {
  *os << row.name;
}

// Reply data long enough for every output.
const Bytes kReplyData = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15};

// Covers replies that passed the checks on checksum and command. When one of those fails, no kind
// writes the address, which FailedChecksWriteNothing tests.
bool writes_address(Kind kind, bool success) {
  if (kind == Kind::kA || kind == Kind::kAS) return true;
  return kind == Kind::kS && success;
}

// Gives the table tests one way to run a row and one way to judge its outputs. run() puts the
// reply in the peer's queue before the call, since the peer answers as soon as the request
// arrives.
class ConfigFixture : public test::SerialPeerTest<kCom> {
 protected:
  // Runs the row against one scripted reply; its result.
  int run(const Row& row, const Bytes& reply, Sinks& sinks) {
    peer_.add_answer(reply, 2);
    // An earlier run may have written the reply's address here, which would change the next
    // request and hide a missing write-back.
    address_ = kCallerAddress;
    return row.call(&address_, sinks, kCom);
  }
  // Each slot holds the first `carried` data bytes of its own, the rest of
  // the sink the canary.
  static void expect_slots(const Row& row, const Sinks& sinks, std::size_t data_length) {
    std::array<Bytes, 2> expected{Bytes(8, kCanary), Bytes(8, kCanary)};
    for (const Slot& slot : row.slots) {
      // Both limits matter. With two data bytes, GetWorkTime's first slot takes byte 1, since 1 <
      // 2, while its second slot would need byte 2 and stays canary. With four, GetTime fills four
      // of its six bytes.
      for (std::size_t i = 0; i < slot.size && slot.from + i < data_length; ++i) {
        expected[slot.sink][i] = kReplyData[slot.from + i];
      }
    }
    // Compares both sinks in full, so a write beyond a slot or into the wrong sink fails as well.
    EXPECT_EQ(sinks.out, expected);
  }

  unsigned char address_ = kCallerAddress;
};

class ConfigSettings : public ConfigFixture, public ::testing::WithParamInterface<Row> {};

// No answer is queued, so the call's result is of no interest here and is thrown away. Only the
// frame that went out counts.
TEST_P(ConfigSettings, SendsItsRequest) {
  const Row& row = GetParam();
  Sinks sinks;
  (void)row.call(&address_, sinks, kCom);
  // Stops the test before back() is used on an empty list, and also shows that a missing reply
  // does not make the call send its request again.
  ASSERT_EQ(link_->writes().size(), 1u);
  EXPECT_EQ(link_->writes().back(), test::request(kCallerAddress, row.code, row.data));
}

TEST_P(ConfigSettings, StatusZeroAgainstARefusal) {
  const Row& row = GetParam();
  // The refusal carries the same six data bytes as the success, so outputs that stay canary show
  // that the status decides, not the length.
  for (const std::uint8_t status : {std::uint8_t{0}, std::uint8_t{0x05}}) {
    SCOPED_TRACE(int{status});
    Sinks sinks;
    const int result = run(row, test::reply(kReplyAddress, row.code, status, kReplyData), sinks);
    EXPECT_EQ(result, status);
    // A kS row ends with 0x07 after status 0 and keeps 0x00 after status 0x05, while a kA row ends
    // with 0x07 both times.
    EXPECT_EQ(address_, writes_address(row.kind, status == 0) ? kReplyAddress : kCallerAddress);
    expect_slots(row, sinks, status == 0 ? kReplyData.size() : 0);
  }
}

// A suite of its own, so that it can be given just the rows with outputs. It shares the parent's
// helpers, but the parent's tests do not run again under this name.
class ConfigOutputs : public ConfigSettings {};

TEST_P(ConfigOutputs, ShortRepliesWriteOnlyWhatTheyCarry) {
  const Row& row = GetParam();
  // Goes from no data to all six bytes, both ends included. A reply too short for an output still
  // counts as a success, so each length must return ResultOk.
  for (std::size_t length = 0; length <= kReplyData.size(); ++length) {
    SCOPED_TRACE(length);
    Sinks sinks;
    const Bytes data(kReplyData.begin(), kReplyData.begin() + static_cast<std::ptrdiff_t>(length));
    ASSERT_EQ(run(row, test::reply(kReplyAddress, row.code, 0, data), sinks), ResultOk);
    expect_slots(row, sinks, length);
  }
}

TEST_P(ConfigSettings, FailedChecksWriteNothing) {
  const Row& row = GetParam();
  Bytes bad_crc = test::reply(kReplyAddress, row.code, 0, kReplyData);
  // One changed bit in the last byte spoils the checksum and leaves the rest of the reply valid.
  bad_crc.back() ^= 0x01;
  struct Case {
    const char* what;
    Bytes reply;
    int result;
  };
  // No row uses command 0x21, so the echo is wrong for each of them. A row added with that code
  // would need another value here.
  for (const Case& c :
       {Case{"crc", bad_crc, ResultCrcError},
        Case{"echo", test::reply(kReplyAddress, 0x21, 0, kReplyData), ResultCommandMismatch}}) {
    SCOPED_TRACE(c.what);
    Sinks sinks;
    EXPECT_EQ(run(row, c.reply, sinks), c.result);
    // Holds for the kA rows too: the address is taken over only from a reply that passed both
    // checks.
    EXPECT_EQ(address_, kCallerAddress);
    expect_slots(row, sinks, 0);
  }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants each to be
// unique, which binds the name field of the rows.
std::string row_name(const ::testing::TestParamInfo<Row>& info) {
  return info.param.name;
}

std::vector<Row> rows_with_outputs() {
  std::vector<Row> rows;
  for (const Row& row : kRows) {
    // Rows without slots have no output to cut short, and running them through each length would
    // check nothing new.
    if (!row.slots.empty()) rows.push_back(row);
  }
  return rows;
}

// Uses the whole table, including rows with outputs, which therefore appear in both suites.
INSTANTIATE_TEST_SUITE_P(Rows, ConfigSettings, ::testing::ValuesIn(kRows), row_name);
INSTANTIATE_TEST_SUITE_P(Rows, ConfigOutputs, ::testing::ValuesIn(rows_with_outputs()), row_name);

using ConfigSettingsRules = ConfigFixture;

// The guard set here stays in force across calls until it is replaced, and a null pointer brings
// the default pair back.
TEST_F(ConfigSettingsRules, SerialNumberGuardIsASetting) {
  const unsigned char guard[2] = {0x12, 0x34};
  ASSERT_EQ(SetSerialNumberGuard(guard), ResultOk);
  (void)SetSeriaNo(&address_, kSerial, kCom);
  EXPECT_EQ(link_->writes().back(), test::request(0, 0x4B, {0x12, 0x34, 0x11, 0x22, 0x33, 0x44}));
  (void)SetSeriaNo(&address_, kSerial, kCom);
  // Index 3 is the first data byte, after length, address and command. The second call shows that
  // the guard is not used up by the first.
  EXPECT_EQ(link_->writes().back()[3], 0x12) << "sent on every call";
  ASSERT_EQ(SetSerialNumberGuard(nullptr), ResultOk);
  (void)SetSeriaNo(&address_, kSerial, kCom);
  EXPECT_EQ(link_->writes().back(),
            test::request(0, 0x4B, {kDefaultGuard0, kDefaultGuard1, 0x11, 0x22, 0x33, 0x44}));
}

TEST_F(ConfigSettingsRules, ScanTimeCopyChangesOnlyWithTheReaderInformation) {
  // 10 differs from the 30 sent below, so a setter that updated this copy would be caught. The
  // copy follows only when the reader information is read, as ReaderInformationFollowsTheSettings
  // shows.
  Module.InventoryScanTime[kCom] = 10;
  peer_.add_answer(test::reply(0, 0x25, 0), 2);
  ASSERT_EQ(SetInventoryScanTime(&address_, 30, kCom), ResultOk);
  EXPECT_EQ(Module.InventoryScanTime[kCom], 10);
}

// An exchange that stretches its limit while the flag is set: a reply that
// starts at once and completes after 3000 ms, within 1000 + 25 x 100 ms.
TEST_F(ConfigSettingsRules, WhichSettingsLeaveTheWaitFlagSetForTheirExchange) {
  struct Case {
    const char* name;
    int (*call)(unsigned char*, int);
    std::uint8_t code;
    int result;
  };
  // With the flag left set the limit is 3500 ms, so a reply complete at 3000 ms arrives in time
  // and gives ResultOk. The calls expected to give ResultCommError do not get the longer limit and
  // give up before the rest arrives.
  for (const Case& c :
       {Case{"antenna", [](unsigned char*a, int p) { return SetAntennaMultiplexing(a, 1, p); },
             0x3F, ResultOk},
        Case{"power", [](unsigned char*a, int p) { return SetRfPower(a, 1, p); }, 0x2F,
             ResultCommError},
        Case{"eas", [](unsigned char*a, int p) { return SetEASSensitivity(a, 1, p); }, 0x37,
             ResultOk},
        Case{"clear_tag_buffer", [](unsigned char*a, int p) { return ClearTagBuffer(a, p); }, 0x44,
             ResultOk},
        Case{"work_mode", [](unsigned char*a, int p) { return SetWorkMode(a, 1, p); }, 0x35,
             ResultCommError},
        Case{"tid", [](unsigned char*a, int p) { return SetTIDParameter(a, 1, 2, p); }, 0x4A,
             ResultCommError}}) {
    SCOPED_TRACE(c.name);
    // Must be set again for each case, because every exchange here leaves the flag at 0, whether
    // it succeeded or not.
    exchange_state().InventoryWaitFlag = 1;
    Module.InventoryScanTime[kCom] = 25;
    const Bytes frame = test::reply(0, c.code, 0);
    // Splits one valid frame: two bytes at 2 ms show that the reader has started, and the rest
    // follows at 3000 ms. Only the timing can make the exchange fail.
    peer_.add_answer({{2, Bytes(frame.begin(), frame.begin() + 2)},
                      {3000, Bytes(frame.begin() + 2, frame.end())}});
    EXPECT_EQ(c.call(&address_, kCom), c.result);
    EXPECT_EQ(exchange_state().InventoryWaitFlag, 0);
    // Where the call gave up, the second part of the reply was still to come. The reset keeps it
    // from being taken for the start of the next case's answer.
    link_->reset();
  }
}

// Against the simulated reader: every setter, then its getter or the
// reader information, returns what was set.
class ConfigSim : public test::SerialPeerTest<kCom, test::SimPeer> {
 protected:
  // Passed by pointer to each call and written back by some of them, so later calls in a test use
  // the address the reader last answered with.
  unsigned char address_ = 0x00;
};

// The variables read into start at values other than those set, so a getter that wrote nothing
// would fail the comparison.
TEST_F(ConfigSim, GettersReturnWhatWasSet) {
  unsigned char serial[4] = {0xCA, 0xFE, 0x00, 0x07};
  ASSERT_EQ(SetSeriaNo(&address_, serial, kCom), ResultOk);
  unsigned char read_serial[4] = {};
  ASSERT_EQ(GetSeriaNo(&address_, read_serial, kCom), ResultOk);
  EXPECT_EQ(Bytes(read_serial, read_serial + 4), Bytes(serial, serial + 4));

  ASSERT_EQ(SetWorkTime(&address_, 5, 7, kCom), ResultOk);
  unsigned char work0 = 0;
  unsigned char work1 = 0;
  ASSERT_EQ(GetWorkTime(&address_, &work0, &work1, kCom), ResultOk);
  EXPECT_EQ(work0, 5);
  EXPECT_EQ(work1, 7);

  ASSERT_EQ(SetCustomFunction(&address_, 0x42, kCom), ResultOk);
  unsigned char function = 0;
  ASSERT_EQ(GetCustomFunction(&address_, &function, kCom), ResultOk);
  EXPECT_EQ(function, 0x42);

  // Input and output at once: the value goes out with the request and is replaced by the one in
  // the reply, so getting 0x09 back means the reader confirmed it.
  unsigned char tag_function = 0x09;
  ASSERT_EQ(SetTagCustomFunction(&address_, &tag_function, kCom), ResultOk);
  EXPECT_EQ(tag_function, 0x09);
  unsigned char version[2] = {};
  // Only the result is checked, since no setting in this test determines the version.
  EXPECT_EQ(GetModuleVersion(&address_, version, kCom), ResultOk);
}

// The same call succeeds once the default guard is back, which shows that the guard bytes alone
// caused the refusal.
TEST_F(ConfigSim, WrongGuardIsRefused) {
  const unsigned char guard[2] = {0x00, 0x00};
  ASSERT_EQ(SetSerialNumberGuard(guard), ResultOk);
  unsigned char serial[4] = {1, 2, 3, 4};
  // Asks for any failure rather than a certain status, so the test does not depend on which code
  // the simulated reader picks.
  EXPECT_NE(SetSeriaNo(&address_, serial, kCom), ResultOk);
  ASSERT_EQ(SetSerialNumberGuard(nullptr), ResultOk);
  EXPECT_EQ(SetSeriaNo(&address_, serial, kCom), ResultOk);
}

TEST_F(ConfigSim, ReaderInformationFollowsTheSettings) {
  ASSERT_EQ(SetInventoryScanTime(&address_, 0x14, kCom), ResultOk);
  ASSERT_EQ(SetRfPower(&address_, 0x11, kCom), ResultOk);
  ASSERT_EQ(SetRegion(&address_, 0x31, 0x80, kCom), ResultOk);
  ASSERT_EQ(SetAntennaMultiplexing(&address_, 0x02, kCom), ResultOk);
  // SetInventoryScanTime has already succeeded by now, yet the library's own copy is still 0. It
  // becomes 0x14 after GetReaderInformation below.
  EXPECT_EQ(Module.InventoryScanTime[kCom], 0) << "not before the information is read";
  // One array holds the outputs, each at its own index. b[1] is not passed on its own, as the
  // output starting at b[0] has room for two bytes.
  unsigned char b[12] = {};
  ASSERT_EQ(GetReaderInformation(&address_, &b[0], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8],
                                 &b[9], &b[10], &b[11], kCom),
            ResultOk);
  EXPECT_EQ(b[4], 0x31);
  EXPECT_EQ(b[5], 0x80);
  EXPECT_EQ(b[6], 0x11);
  EXPECT_EQ(b[7], 0x14);
  EXPECT_EQ(b[8], 0x02);
  EXPECT_EQ(Module.InventoryScanTime[kCom], 0x14);
}

// Follows a change of address through the caller's variable. SetAddress writes back the address
// found in the reply, so address_ can be used for the next call without further steps.
TEST_F(ConfigSim, NewAddressAnswersAndTheOldOneIsIgnored) {
  ASSERT_EQ(SetAddress(&address_, 0x09, kCom), ResultOk);
  EXPECT_EQ(address_, 0x09) << "the reply comes from the new address";
  // A separate variable, because address_ already holds the new value. No reader answers to 0x00
  // any more, so the call ends with ResultCommError.
  unsigned char old_address = 0x00;
  unsigned char function = 0;
  EXPECT_EQ(GetCustomFunction(&old_address, &function, kCom), ResultCommError);
  // The reader answers 0xFF whatever its own address is. The call then replaces 0xFF with the
  // address in the reply, so the variable is no longer a broadcast afterwards.
  unsigned char broadcast = 0xFF;
  EXPECT_EQ(GetCustomFunction(&broadcast, &function, kCom), ResultOk);
  EXPECT_EQ(broadcast, 0x09);
  EXPECT_EQ(GetCustomFunction(&address_, &function, kCom), ResultOk);
}

}  // namespace
}  // namespace quorlin

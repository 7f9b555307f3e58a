// Gen2 lock, kill, privacy, EAS and Monza 4QT: request layouts in both
// TagTarget forms, and the outputs, tag error and write-back of each reply.
#include <gtest/gtest.h>

#include <vector>

#include "api/quorlin.h"
#include "tests/support/library_state.h"
#include "tests/support/sim_peer.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kCom = 4;

// Room for 31 words, the longest EPC that the request tests name. The table of replies uses the
// first 6 words.
unsigned char kEpc[62] = {0xE2, 0x00, 0x34, 0x12, 0x01, 0x3C, 0x00, 0x00,
                          0x00, 0x00, 0x10, 0x01, 0x0D, 0x0E, 0x0F};
unsigned char kPassword[4] = {0x12, 0x34, 0x56, 0x78};
unsigned char kMaskAddress[2] = {0x00, 0x20};
// Holds the 32 bytes that a 255-bit mask takes. The fifth byte is not zero, so a long mask has
// content beyond the first two words.
unsigned char kMaskData[32] = {0xE2, 0x00, 0x34, 0x12, 0x77};
constexpr unsigned char kMaskBank = 1;
int tag_error_sink = 0;
unsigned char byte_sink = 0;

// A tag-addressed command: the call with the target's ENum and mask length,
// its code, and its own fields (between the EPC and the mask).
struct TagLayout {
  const char* name;
  // A plain function pointer, so the lambdas cannot capture. What does not vary comes from the
  // constants above, and the outputs go to the two sinks.
  int (*call)(unsigned char* address, unsigned char epc_words, unsigned char mask_bits, int port);
  std::uint8_t code;
  Bytes fields;
};

const TagLayout kTagLayouts[] = {
    {"kill",
     [](unsigned char* a, unsigned char e, unsigned char bits, int port) {
       return KillTag_G2(a, kEpc, e, kPassword, kMaskBank, kMaskAddress, bits, kMaskData,
                         &tag_error_sink, port);
     },
     0x05,
     {0x12, 0x34, 0x56, 0x78}},
    {"lock",
     [](unsigned char* a, unsigned char e, unsigned char bits, int port) {
       // The two lock bytes go ahead of the password. In the EAS and block-lock rows the extra
       // byte goes behind it.
       return Lock_G2(a, kEpc, e, 0x02, 0x03, kPassword, kMaskBank, kMaskAddress, bits, kMaskData,
                      &tag_error_sink, port);
     },
     0x06,
     {0x02, 0x03, 0x12, 0x34, 0x56, 0x78}},
    {"set_privacy_by_epc",
     [](unsigned char* a, unsigned char e, unsigned char bits, int port) {
       return SetPrivacyByEPC_G2(a, kEpc, e, kPassword, kMaskBank, kMaskAddress, bits, kMaskData,
                                 &tag_error_sink, port);
     },
     0x08,
     {0x12, 0x34, 0x56, 0x78}},
    {"eas_configure",
     [](unsigned char* a, unsigned char e, unsigned char bits, int port) {
       return EASConfigure_G2(a, kEpc, e, kPassword, 0x01, kMaskBank, kMaskAddress, bits, kMaskData,
                              &tag_error_sink, port);
     },
     0x0C,
     {0x12, 0x34, 0x56, 0x78, 0x01}},
    {"block_lock",
     [](unsigned char* a, unsigned char e, unsigned char bits, int port) {
       return BlockLock_G2(a, kEpc, e, kPassword, 0x07, kMaskBank, kMaskAddress, bits, kMaskData,
                           &tag_error_sink, port);
     },
     0x0E,
     {0x12, 0x34, 0x56, 0x78, 0x07}},
    {"get_monza4qt",
     [](unsigned char* a, unsigned char e, unsigned char bits, int port) {
       // The password is the only field sent. The setting comes back through byte_sink, which the
       // refusal test also watches.
       return GetMonza4QTWorkParamter_G2(a, kEpc, e, kPassword, kMaskBank, kMaskAddress, bits,
                                         kMaskData, &byte_sink, &tag_error_sink, port);
     },
     0x11,
     {0x12, 0x34, 0x56, 0x78}},
    {"set_monza4qt",
     [](unsigned char* a, unsigned char e, unsigned char bits, int port) {
       // The one byte 0x40 goes out as two, with a zero in front. That matches the reading side,
       // where the setting is the second data byte of the reply.
       return SetMonza4QTWorkParamter_G2(a, kEpc, e, 0x40, kPassword, kMaskBank, kMaskAddress, bits,
                                         kMaskData, &tag_error_sink, port);
     },
     0x12,
     {0x00, 0x40, 0x12, 0x34, 0x56, 0x78}},
};

// ENum, the EPC or nothing, the command's fields, the mask or nothing.
Bytes tag_request_data(const TagLayout& layout, unsigned char epc_words, unsigned char mask_bits) {
  Bytes data{epc_words};
  const bool by_mask = epc_words == 0xFF;
  if (!by_mask) data.insert(data.end(), kEpc, kEpc + 2 * epc_words);
  data.insert(data.end(), layout.fields.begin(), layout.fields.end());
  if (by_mask) {
    // These four bytes are sent even for a mask of 0 bits, in which case no mask data follows.
    data.insert(data.end(), {kMaskBank, kMaskAddress[0], kMaskAddress[1], mask_bits});
    // The sum is an int, so 255 + 7 does not wrap: 262 / 8 gives 32 bytes.
    data.insert(data.end(), kMaskData, kMaskData + (mask_bits + 7) / 8);
  }
  return data;
}

class Gen2TagState : public test::SerialPeerTest<kCom> {};

TEST_F(Gen2TagState, TagAddressedRequestsInBothForms) {
  struct Target {
    unsigned char epc_words;
    unsigned char mask_bits;
  };
  // The EPC form ignores the mask; the mask form sends no EPC.
  const Target targets[] = {{0, 12}, {6, 12}, {31, 255}, {0xFF, 0}, {0xFF, 12}, {0xFF, 255}};
  for (const TagLayout& layout : kTagLayouts) {
    for (const Target& t : targets) {
      SCOPED_TRACE(::testing::Message() << layout.name << " ENum " << int{t.epc_words} << ", "
                                        << int{t.mask_bits} << " mask bits");
      unsigned char address = 0x00;
      (void)layout.call(&address, t.epc_words, t.mask_bits, kCom);
      // Stops the test if no request was written at all, since back() on an empty list is
      // undefined.
      ASSERT_FALSE(link_->writes().empty());
      EXPECT_EQ(
          link_->writes().back(),
          test::request(0x00, layout.code, tag_request_data(layout, t.epc_words, t.mask_bits)));
    }
  }
}

TEST_F(Gen2TagState, EpcLengthsOf32To254AreRefusedUnsent) {
  for (const TagLayout& layout : kTagLayouts) {
    // The two ends of the refused range. Their neighbours 31 and 255 are accepted and belong to
    // the test above.
    for (const unsigned char epc_words : {std::uint8_t{32}, std::uint8_t{254}}) {
      SCOPED_TRACE(::testing::Message() << layout.name << " ENum " << int{epc_words});
      unsigned char address = 0x00;
      // Both sinks are set to values a real call would not leave behind, and are set anew for each
      // call because all the rows share them.
      tag_error_sink = 77;
      byte_sink = 0xAB;
      EXPECT_EQ(layout.call(&address, epc_words, 12, kCom), ResultParameterError);
      EXPECT_EQ(tag_error_sink, 77);
      EXPECT_EQ(byte_sink, 0xAB);
    }
  }
  // Checked once after both loops, which is enough: a single request from any of the calls would
  // still be in the list.
  EXPECT_TRUE(link_->writes().empty());
}

// Every command: the call with an output byte where it has one, its code,
// whether a success writes the reply's address back, and which data byte
// goes to the output byte.
struct OutcomeLayout {
  const char* name;
  int (*call)(unsigned char* address, unsigned char* out, int* tag_error, int port);
  std::uint8_t code;
  // Differs from command to command and follows no rule that could be computed, so it is listed. A
  // change to one command's write-back has to be made here as well.
  bool writes_back;
  int output_byte;  // -1: none
};

const OutcomeLayout kOutcomeLayouts[] = {
    {"kill",
     [](unsigned char* a, unsigned char*, int* te, int port) {
       return KillTag_G2(a, kEpc, 6, kPassword, 0, nullptr, 0, nullptr, te, port);
     },
     0x05, false, -1},
    {"lock",
     [](unsigned char* a, unsigned char*, int* te, int port) {
       return Lock_G2(a, kEpc, 6, 0x04, 0x02, kPassword, 0, nullptr, 0, nullptr, te, port);
     },
     0x06, false, -1},
    {"block_lock",
     [](unsigned char* a, unsigned char*, int* te, int port) {
       // The one row that takes the mask form, so the handling of replies is seen to be the same
       // there. Its EPC argument is ignored.
       return BlockLock_G2(a, kEpc, 0xFF, kPassword, 0, kMaskBank, kMaskAddress, 8, kMaskData, te,
                           port);
     },
     0x0E, false, -1},
    {"set_privacy_by_epc",
     [](unsigned char* a, unsigned char*, int* te, int port) {
       return SetPrivacyByEPC_G2(a, kEpc, 6, kPassword, 0, nullptr, 0, nullptr, te, port);
     },
     0x08, false, -1},
    {"set_privacy_without_epc",
     [](unsigned char* a, unsigned char*, int* te, int port) {
       return SetPrivacyWithoutEPC_G2(a, kPassword, te, port);
     },
     0x09, false, -1},
    {"reset_privacy",
     [](unsigned char* a, unsigned char*, int* te, int port) {
       return ResetPrivacy_G2(a, kPassword, te, port);
     },
     0x0A, false, -1},
    {"check_privacy",
     [](unsigned char* a, unsigned char* out, int* te, int port) {
       // The state is the first data byte. It is one of two commands here with an output byte.
       return CheckPrivacy_G2(a, out, te, port);
     },
     0x0B, false, 0},
    {"eas_configure",
     [](unsigned char* a, unsigned char*, int* te, int port) {
       return EASConfigure_G2(a, kEpc, 6, kPassword, 1, 0, nullptr, 0, nullptr, te, port);
     },
     0x0C, true, -1},
    {"eas_alarm",
     [](unsigned char* a, unsigned char*, int* te, int port) { return EASAlarm_G2(a, te, port); },
     0x0D, true, -1},
    {"get_monza4qt",
     [](unsigned char* a, unsigned char* out, int* te, int port) {
       // The output is the second data byte, so a reply with only one gives a success that leaves
       // the output alone.
       return GetMonza4QTWorkParamter_G2(a, kEpc, 6, kPassword, 0, nullptr, 0, nullptr, out, te,
                                         port);
     },
     0x11, true, 1},
    {"set_monza4qt",
     [](unsigned char* a, unsigned char*, int* te, int port) {
       return SetMonza4QTWorkParamter_G2(a, kEpc, 6, 0x40, kPassword, 0, nullptr, 0, nullptr, te,
                                         port);
     },
     0x12, true, -1},
};

// A reply as sent and what the call must make of it. The values hold for all the commands, while
// address and output byte depend on the OutcomeLayout.
struct Reply {
  const char* name;
  std::uint8_t status;
  Bytes data;
  int result;
  int tag_error;  // 99: untouched
};

// The two data bytes differ, so it shows which one was taken: 0x0A for the privacy state and 0x40
// for the Monza setting. A tag error takes its code from the first byte, 0x0B, which is 11.
const Reply kReplies[] = {
    {"status_0", 0x00, {0x0A, 0x40}, 0, -1},        {"status_0_one_data_byte", 0x00, {0x0A}, 0, -1},
    {"status_0_no_data", 0x00, {}, 0, -1},          {"tag_error", 0xFC, {0x0B, 0x40}, 0xFC, 11},
    {"tag_error_without_code", 0xFC, {}, 0xFC, 99}, {"other_status", 0x05, {0x0B, 0x40}, 0x05, 99},
};

TEST_F(Gen2TagState, OutputsTagErrorAndWriteBackOfEachReply) {
  for (const OutcomeLayout& layout : kOutcomeLayouts) {
    for (const Reply& r : kReplies) {
      SCOPED_TRACE(::testing::Message() << layout.name << " " << r.name);
      // One answer is queued for each call and used up by it. The reply has to carry the command's
      // own code, or the call would end with a mismatch.
      peer_.add_answer(test::reply(0x07, layout.code, r.status, r.data), 2);
      unsigned char address = 0xFF;
      int tag_error = 99;
      // The second byte stands guard: a call that copied both data bytes would change it.
      Bytes out{0xEE, 0xEE};
      EXPECT_EQ(layout.call(&address, out.data(), &tag_error, kCom), r.result);
      EXPECT_EQ(tag_error, r.tag_error);
      const bool success = r.result == 0;
      // The address is written on success only, and only by the commands marked for it. In all
      // other cases the 0xFF from before stays.
      EXPECT_EQ(address, success && layout.writes_back ? 0x07 : 0xFF);
      // The index is tested for -1 before the cast, which would turn it into a huge size. Index 1
      // with one data byte gives false, and 0xEE is then expected.
      const bool carried =
          layout.output_byte >= 0 && static_cast<std::size_t>(layout.output_byte) < r.data.size();
      const std::uint8_t expected =
          success && carried ? r.data[static_cast<std::size_t>(layout.output_byte)] : 0xEE;
      EXPECT_EQ(out[0], expected);
      EXPECT_EQ(out[1], 0xEE);
    }
  }
}

TEST_F(Gen2TagState, ReplyChecksComeFirst) {
  // Both replies have status 0 and a data byte, so without the checks they would count as
  // successes. Changing one bit of the last byte spoils the CRC and leaves the rest correct.
  Bytes bad_crc = test::reply(0x07, 0x0B, 0, {0x01});
  bad_crc.back() ^= 0x01;
  peer_.add_answer(bad_crc, 2);
  // Code 0x0C answers a command that was sent as 0x0D. The answers are used in the order added, so
  // this one belongs to the second call.
  peer_.add_answer(test::reply(0x07, 0x0C, 0, {0x01}), 2);
  unsigned char address = 0xFF;
  int tag_error = 99;
  unsigned char state = 0xEE;
  EXPECT_EQ(CheckPrivacy_G2(&address, &state, &tag_error, kCom), ResultCrcError);
  EXPECT_EQ(EASAlarm_G2(&address, &tag_error, kCom), ResultCommandMismatch);
  // Nothing is written from a reply that fails its checks: address, tag error and state all keep
  // the values set above.
  EXPECT_EQ(address, 0xFF);
  EXPECT_EQ(tag_error, 99);
  EXPECT_EQ(state, 0xEE);
}

// Against the simulated tags. The third standard tag has kill password
// 0x11112222 and access password 0x12345678, its passwords and user bank
// password-locked; the second is a Monza 4QT.
class Gen2TagStateSim : public Gen2TagState {
 protected:
  void SetUp() override {
    // The base opens the link first. Attaching the simulated reader afterwards replaces the
    // scripted peer, so no answers have to be queued in these tests.
    Gen2TagState::SetUp();
    link_->set_peer(&reader_);
  }

 public:
  // By EPC; the sim's lock bytes are the area and the state.
  int lock(unsigned char* epc, unsigned char area, unsigned char state, unsigned char* password) {
    return Lock_G2(&address_, epc, 6, area, state, password, 0, nullptr, 0, nullptr, &tag_error_,
                   kCom);
  }
  // Writes one word, AB CD, at the given word. The 1 is the number of words and the 6 the EPC
  // length.
  int write(unsigned char* epc, unsigned char bank, unsigned char word, unsigned char* password) {
    unsigned char words[2] = {0xAB, 0xCD};
    return WriteData_G2(&address_, epc, 1, 6, bank, word, words, password, 0, nullptr, 0, nullptr,
                        &tag_error_, kCom);
  }
  // Reads two words and drops them, since the callers want only the status and the tag error.
  int read(unsigned char* epc, unsigned char bank, unsigned char word, unsigned char* password) {
    unsigned char data[250];
    return ReadData_G2(&address_, epc, 6, bank, word, 2, password, 0, nullptr, 0, nullptr, data,
                       &tag_error_, kCom);
  }
  // Runs a plain inventory with all switches off. The status is ignored, so a failed inventory
  // shows up as a wrong count and not as an error of its own.
  int tags_found() {
    std::vector<unsigned char> records(6000);
    unsigned char first = 0;
    int bytes = 0;
    int count = 0;
    (void)Inventory_G2(&address_, 4, 0, 0, nullptr, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0,
                       records.data(), &first, &bytes, &count, kCom);
    return count;
  }

 protected:
  test::SimPeer reader_;
  // Sent with each request and overwritten by the commands that write back. The tests set it to
  // 0xFF where they want to see that happen.
  unsigned char address_ = 0x00;
  int tag_error_ = 0;
};

unsigned char kFirstEpc[12] = {0xE2, 0x00, 0x34, 0x12, 0x01, 0x3C,
                               0x00, 0x00, 0x00, 0x00, 0x10, 0x01};
unsigned char kMonzaEpc[12] = {0xE2, 0x00, 0x34, 0x12, 0x01, 0x3C,
                               0x00, 0x00, 0x00, 0x00, 0x10, 0x02};
unsigned char kGuardedEpc[12] = {0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03};
unsigned char kAccess[4] = {0x12, 0x34, 0x56, 0x78};
unsigned char kKill[4] = {0x11, 0x11, 0x22, 0x22};
unsigned char kZero[4] = {0, 0, 0, 0};
// Differs from kAccess in the last bit only, so a comparison that left out part of the password
// would let it through.
unsigned char kWrong[4] = {0x12, 0x34, 0x56, 0x79};
constexpr unsigned char kEpcBank = 1;
constexpr unsigned char kUserBank = 3;
constexpr unsigned char kReservedBank = 0;
constexpr unsigned char kAreaAccess = 1;
constexpr unsigned char kAreaEpc = 2;
constexpr unsigned char kAreaUser = 4;
constexpr unsigned char kOpen = 0;
constexpr unsigned char kSecure = 2;
constexpr unsigned char kPermalock = 3;

TEST_F(Gen2TagStateSim, LocksGuardMemoryAndPermanentStatesStay) {
  struct Step {
    const char* what;
    int (*run)(Gen2TagStateSim& t);
    int result;
    int tag_error;
  };
  // The steps build on each other and cannot be reordered: the user bank takes a write before the
  // permalock and refuses the same write after it. Each step names the result and the tag error it
  // must leave.
  const Step steps[] = {
      {"lock with a wrong password",
       [](Gen2TagStateSim& t) { return t.lock(kGuardedEpc, kAreaUser, kPermalock, kWrong); }, 0xFC,
       0x04},
      {"lock with a zero password",
       [](Gen2TagStateSim& t) { return t.lock(kGuardedEpc, kAreaUser, kPermalock, kZero); }, 0xFC,
       0x04},
      {"secured user bank takes the password",
       [](Gen2TagStateSim& t) { return t.write(kGuardedEpc, kUserBank, 0, kAccess); }, 0, -1},
      {"permalock the user bank",
       [](Gen2TagStateSim& t) { return t.lock(kGuardedEpc, kAreaUser, kPermalock, kAccess); }, 0,
       -1},
      {"a write then fails",
       [](Gen2TagStateSim& t) { return t.write(kGuardedEpc, kUserBank, 0, kAccess); }, 0xFC, 0x04},
      {"a read still works",
       [](Gen2TagStateSim& t) { return t.read(kGuardedEpc, kUserBank, 0, kZero); }, 0, -1},
      {"a permanent state stays",
       [](Gen2TagStateSim& t) { return t.lock(kGuardedEpc, kAreaUser, kOpen, kAccess); }, 0xFC,
       0x04},
      {"and may be set again",
       [](Gen2TagStateSim& t) { return t.lock(kGuardedEpc, kAreaUser, kPermalock, kAccess); }, 0,
       -1},
      {"secure the EPC bank",
       [](Gen2TagStateSim& t) { return t.lock(kGuardedEpc, kAreaEpc, kSecure, kAccess); }, 0, -1},
      {"its write needs the password",
       [](Gen2TagStateSim& t) { return t.write(kGuardedEpc, kEpcBank, 0, kZero); }, 0xFC, 0x04},
      {"the password-locked access password reads with it",
       [](Gen2TagStateSim& t) { return t.read(kGuardedEpc, kReservedBank, 2, kAccess); }, 0, -1},
      {"permalock the access password",
       [](Gen2TagStateSim& t) { return t.lock(kGuardedEpc, kAreaAccess, kPermalock, kAccess); }, 0,
       -1},
      {"it never reads again",
       [](Gen2TagStateSim& t) { return t.read(kGuardedEpc, kReservedBank, 2, kAccess); }, 0xFC,
       0x04},
      {"a lock byte outside the areas",
       [](Gen2TagStateSim& t) { return t.lock(kGuardedEpc, 5, kOpen, kAccess); }, 0xFD, -1},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // Reset before each step, so a code from the step before cannot pass for this one. The last
    // step relies on it: 0xFD is no tag error, and the -1 it expects is the value set here.
    tag_error_ = -1;
    EXPECT_EQ(step.run(*this), step.result);
    EXPECT_EQ(tag_error_, step.tag_error);
  }
}

TEST_F(Gen2TagStateSim, BlockLockPermalocksOneBlockOfUserMemory) {
  auto block_lock = [this](unsigned char block, unsigned char* password) {
    return BlockLock_G2(&address_, kGuardedEpc, 6, password, block, 0, nullptr, 0, nullptr,
                        &tag_error_, kCom);
  };
  // The wrong password must not lock anything. If it did, the refused write further down would
  // prove nothing about the second call.
  EXPECT_EQ(block_lock(1, kWrong), 0xFC);
  EXPECT_EQ(block_lock(1, kAccess), 0);
  EXPECT_EQ(write(kGuardedEpc, kUserBank, 2, kAccess), 0xFC) << "block 1 is words 2 and 3";
  EXPECT_EQ(tag_error_, 0x04);
  // Word 1 belongs to block 0, so it still takes the write with the same password. Only the locked
  // block is closed, not the whole bank.
  EXPECT_EQ(write(kGuardedEpc, kUserBank, 1, kAccess), 0);
  // With two words to a block, block 4 would begin at word 8. The error is 3, as for an address
  // out of range, and not 4 as for a locked one.
  EXPECT_EQ(block_lock(4, kAccess), 0xFC) << "beyond the user bank";
  EXPECT_EQ(tag_error_, 0x03);
}

TEST_F(Gen2TagStateSim, AKilledTagLeavesTheField) {
  auto kill = [this](unsigned char* epc, unsigned char* password) {
    return KillTag_G2(&address_, epc, 6, password, 0, nullptr, 0, nullptr, &tag_error_, kCom);
  };
  EXPECT_EQ(kill(kGuardedEpc, kAccess), 0xFC) << "the access password does not kill";
  // Right or wrong, the zero password is refused for this tag. The count of 3 that follows shows
  // that neither failed attempt removed one.
  EXPECT_EQ(kill(kFirstEpc, kZero), 0xFC) << "a zero kill password never kills";
  EXPECT_EQ(tags_found(), 3);
  EXPECT_EQ(kill(kGuardedEpc, kKill), 0);
  EXPECT_EQ(tag_error_, -1);
  EXPECT_EQ(tags_found(), 2);
  // 0xFB and not 0xFC: with no tag to answer there is no tag error either.
  EXPECT_EQ(kill(kGuardedEpc, kKill), 0xFB) << "no such tag any more";
}

TEST_F(Gen2TagStateSim, PrivacyHidesATagUntilReset) {
  unsigned char state = 0xEE;
  EXPECT_EQ(CheckPrivacy_G2(&address_, &state, &tag_error_, kCom), 0);
  EXPECT_EQ(state, 0);
  // This tag has an access password, so zero is refused. The call after it differs in the password
  // alone.
  EXPECT_EQ(SetPrivacyByEPC_G2(&address_, kGuardedEpc, 6, kZero, 0, nullptr, 0, nullptr,
                               &tag_error_, kCom),
            0xFC);
  EXPECT_EQ(SetPrivacyByEPC_G2(&address_, kGuardedEpc, 6, kAccess, 0, nullptr, 0, nullptr,
                               &tag_error_, kCom),
            0);
  EXPECT_EQ(CheckPrivacy_G2(&address_, &state, &tag_error_, kCom), 0);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(tags_found(), 2);
  // Even the right password does not help, as the tag can no longer be picked by its EPC. The
  // result is the same as for a tag that is not there.
  EXPECT_EQ(read(kGuardedEpc, kUserBank, 0, kAccess), 0xFB) << "its EPC no longer names it";
  // The reset names no EPC and goes by the password alone. The wrong one gives a tag error and
  // leaves the tag hidden, so the next call still has something to reset.
  EXPECT_EQ(ResetPrivacy_G2(&address_, kWrong, &tag_error_, kCom), 0xFC);
  EXPECT_EQ(ResetPrivacy_G2(&address_, kAccess, &tag_error_, kCom), 0);
  EXPECT_EQ(CheckPrivacy_G2(&address_, &state, &tag_error_, kCom), 0);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(tags_found(), 3);
  // Without an EPC: the first tag in the field, whose access password is 0.
  EXPECT_EQ(SetPrivacyWithoutEPC_G2(&address_, kZero, &tag_error_, kCom), 0);
  // Shows which tag was taken: the first one no longer answers to its EPC.
  EXPECT_EQ(read(kFirstEpc, kUserBank, 0, kZero), 0xFB);
  EXPECT_EQ(ResetPrivacy_G2(&address_, kZero, &tag_error_, kCom), 0);
  // The reset before it brought the tag back, so the same call finds nothing to work on. This
  // gives 0xFB, where a wrong password gave 0xFC.
  EXPECT_EQ(ResetPrivacy_G2(&address_, kZero, &tag_error_, kCom), 0xFB) << "none in privacy";
}

TEST_F(Gen2TagStateSim, EasAlarmWithAndWithoutAnArmedTag) {
  auto configure = [this](unsigned char eas) {
    return EASConfigure_G2(&address_, kGuardedEpc, 6, kAccess, eas, 0, nullptr, 0, nullptr,
                           &tag_error_, kCom);
  };
  address_ = 0xFF;
  // An alarm that finds no armed tag is not a success, so the address stays 0xFF. The same call is
  // made three times here, and only the armed tag between changes its outcome.
  EXPECT_EQ(EASAlarm_G2(&address_, &tag_error_, kCom), 0xFB);
  EXPECT_EQ(address_, 0xFF);
  EXPECT_EQ(configure(1), 0);
  EXPECT_EQ(address_, 0x00) << "written back on success";
  // Set back to 0xFF so that the alarm's own write-back can be seen. The reader answers to 0xFF
  // too and replies with its address 0.
  address_ = 0xFF;
  EXPECT_EQ(EASAlarm_G2(&address_, &tag_error_, kCom), 0);
  EXPECT_EQ(address_, 0x00);
  EXPECT_EQ(configure(0), 0);
  // Disarming must take effect at once, or the alarm would still report the tag.
  EXPECT_EQ(EASAlarm_G2(&address_, &tag_error_, kCom), 0xFB);
}

TEST_F(Gen2TagStateSim, Monza4QtWorkParameter) {
  auto get = [this](unsigned char* epc, unsigned char* out) {
    return GetMonza4QTWorkParamter_G2(&address_, epc, 6, kZero, 0, nullptr, 0, nullptr, out,
                                      &tag_error_, kCom);
  };
  unsigned char setting = 0xEE;
  // Read before the change to show that the setting starts at 0. The 0x40 read later then comes
  // from the set and was not there already.
  EXPECT_EQ(get(kMonzaEpc, &setting), 0);
  EXPECT_EQ(setting, 0x00);
  EXPECT_EQ(SetMonza4QTWorkParamter_G2(&address_, kMonzaEpc, 6, 0x40, kZero, 0, nullptr, 0, nullptr,
                                       &tag_error_, kCom),
            0);
  EXPECT_EQ(get(kMonzaEpc, &setting), 0);
  EXPECT_EQ(setting, 0x40);
  // Set to the fill again, so the check at the end can tell that the failed call stored nothing.
  // Otherwise the 0x40 from before would still be in it.
  setting = 0xEE;
  EXPECT_EQ(get(kFirstEpc, &setting), 0xFC) << "another chip";
  // The tag's code is 0 here, which is a real code and must be kept apart from the -1 that means
  // no tag error.
  EXPECT_EQ(tag_error_, 0x00);
  EXPECT_EQ(setting, 0xEE);
}

}  // namespace
}  // namespace quorlin

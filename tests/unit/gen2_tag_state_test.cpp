// Gen2 lock, kill, privacy, EAS and Monza 4QT: request layouts in both
// TagTarget forms, and the outputs, tag error and write-back of each reply.
#include <gtest/gtest.h>

#include <vector>

#include "api/quorlin.h"
#include "tests/support/library_state.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kCom = 4;

unsigned char kEpc[62] = {0xE2, 0x00, 0x34, 0x12, 0x01, 0x3C, 0x00, 0x00,
                          0x00, 0x00, 0x10, 0x01, 0x0D, 0x0E, 0x0F};
unsigned char kPassword[4] = {0x12, 0x34, 0x56, 0x78};
unsigned char kMaskAddress[2] = {0x00, 0x20};
unsigned char kMaskData[32] = {0xE2, 0x00, 0x34, 0x12, 0x77};
constexpr unsigned char kMaskBank = 1;
int tag_error_sink = 0;
unsigned char byte_sink = 0;

// A tag-addressed command: the call with the target's ENum and mask length,
// its code, and its own fields (between the EPC and the mask).
struct TagLayout {
  const char* name;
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
       return GetMonza4QTWorkParamter_G2(a, kEpc, e, kPassword, kMaskBank, kMaskAddress, bits,
                                         kMaskData, &byte_sink, &tag_error_sink, port);
     },
     0x11,
     {0x12, 0x34, 0x56, 0x78}},
    {"set_monza4qt",
     [](unsigned char* a, unsigned char e, unsigned char bits, int port) {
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
    data.insert(data.end(), {kMaskBank, kMaskAddress[0], kMaskAddress[1], mask_bits});
    data.insert(data.end(), kMaskData, kMaskData + (mask_bits + 7) / 8);
  }
  return data;
}

class Gen2TagState : public test::LibraryTest {
 protected:
  void SetUp() override {
    test::LibraryTest::SetUp();
    link_ = &test::open_serial(kCom);
    link_->set_peer(&peer_);
  }
  fake::Link* link_ = nullptr;
  fake::ScriptedPeer peer_;
};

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
      ASSERT_FALSE(link_->writes().empty());
      EXPECT_EQ(
          link_->writes().back(),
          test::request(0x00, layout.code, tag_request_data(layout, t.epc_words, t.mask_bits)));
    }
  }
}

TEST_F(Gen2TagState, EpcLengthsOf32To254AreRefusedUnsent) {
  for (const TagLayout& layout : kTagLayouts) {
    for (const unsigned char epc_words : {std::uint8_t{32}, std::uint8_t{254}}) {
      SCOPED_TRACE(::testing::Message() << layout.name << " ENum " << int{epc_words});
      unsigned char address = 0x00;
      tag_error_sink = 77;
      byte_sink = 0xAB;
      EXPECT_EQ(layout.call(&address, epc_words, 12, kCom), ResultParameterError);
      EXPECT_EQ(tag_error_sink, 77);
      EXPECT_EQ(byte_sink, 0xAB);
    }
  }
  EXPECT_TRUE(link_->writes().empty());
}

// Every command: the call with an output byte where it has one, its code,
// whether a success writes the reply's address back, and which data byte
// goes to the output byte.
struct OutcomeLayout {
  const char* name;
  int (*call)(unsigned char* address, unsigned char* out, int* tag_error, int port);
  std::uint8_t code;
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

struct Reply {
  const char* name;
  std::uint8_t status;
  Bytes data;
  int result;
  int tag_error;  // 99: untouched
};

const Reply kReplies[] = {
    {"status_0", 0x00, {0x0A, 0x40}, 0, -1},        {"status_0_one_data_byte", 0x00, {0x0A}, 0, -1},
    {"status_0_no_data", 0x00, {}, 0, -1},          {"tag_error", 0xFC, {0x0B, 0x40}, 0xFC, 11},
    {"tag_error_without_code", 0xFC, {}, 0xFC, 99}, {"other_status", 0x05, {0x0B, 0x40}, 0x05, 99},
};

TEST_F(Gen2TagState, OutputsTagErrorAndWriteBackOfEachReply) {
  for (const OutcomeLayout& layout : kOutcomeLayouts) {
    for (const Reply& r : kReplies) {
      SCOPED_TRACE(::testing::Message() << layout.name << " " << r.name);
      peer_.add_answer(test::reply(0x07, layout.code, r.status, r.data), 2);
      unsigned char address = 0xFF;
      int tag_error = 99;
      Bytes out{0xEE, 0xEE};
      EXPECT_EQ(layout.call(&address, out.data(), &tag_error, kCom), r.result);
      EXPECT_EQ(tag_error, r.tag_error);
      const bool success = r.result == 0;
      EXPECT_EQ(address, success && layout.writes_back ? 0x07 : 0xFF);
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
  Bytes bad_crc = test::reply(0x07, 0x0B, 0, {0x01});
  bad_crc.back() ^= 0x01;
  peer_.add_answer(bad_crc, 2);
  peer_.add_answer(test::reply(0x07, 0x0C, 0, {0x01}), 2);
  unsigned char address = 0xFF;
  int tag_error = 99;
  unsigned char state = 0xEE;
  EXPECT_EQ(CheckPrivacy_G2(&address, &state, &tag_error, kCom), ResultCrcError);
  EXPECT_EQ(EASAlarm_G2(&address, &tag_error, kCom), ResultCommandMismatch);
  EXPECT_EQ(address, 0xFF);
  EXPECT_EQ(tag_error, 99);
  EXPECT_EQ(state, 0xEE);
}

}  // namespace
}  // namespace quorlin

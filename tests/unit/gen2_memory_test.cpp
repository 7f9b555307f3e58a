// Gen2 memory access: request layouts, TagTarget, and the three outcomes
// of a tag-access reply.
#include <gtest/gtest.h>

#include <vector>

#include "api/quorlin.h"
#include "tests/support/library_state.h"
#include "tests/support/sim_peer.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kCom = 3;

// 62 bytes are 31 words, the longest EPC a request may name. The bytes after the twelfth are zero.
unsigned char kEpc[62] = {0xE2, 0x00, 0x34, 0x12, 0x01, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x10, 0x01};
unsigned char kPassword[4] = {0x12, 0x34, 0x56, 0x78};
unsigned char kMaskAddress[2] = {0x00, 0x20};
unsigned char kMaskData[2] = {0xE2, 0x00};
// Large enough for the over-long requests below, which name up to 124 words, or 248 bytes. The
// first four bytes are the ones the layouts show.
unsigned char kWords[512] = {0xDE, 0xAD, 0xBE, 0xEF};

class Gen2Memory : public test::SerialPeerTest<kCom> {
 protected:
  // Reads 4 words from word 0 of bank 3. The mask arguments are passed whatever epc_words is, so
  // the same call serves both forms: 0xFF selects the mask, and a word count selects the EPC.
  int read(unsigned char epc_words, unsigned char* data, int* tag_error,
           unsigned char mask_bits = 12) {
    return ReadData_G2(&address_, kEpc, epc_words, 3, 0, 4, kPassword, 1, kMaskAddress, mask_bits,
                       kMaskData, data, tag_error, kCom);
  }
  // Needs at least one write, since back() on an empty list is undefined. Tests that expect a
  // refusal ask nothing_sent() instead.
  const Bytes& sent() { return link_->writes().back(); }
  bool nothing_sent() { return link_->writes().empty(); }

  unsigned char address_ = 0x00;
};

TEST_F(Gen2Memory, TagTargetBoundaries) {
  struct Case {
    unsigned char epc_words;
    int len;  // 0: refused, nothing sent
  };
  // With no EPC, Len is 4 for address, command and CRC, 1 for the EPC word count, 3 for bank, word
  // and count, and 4 for the password: 12. 31 words add 62 bytes, giving 74. The mask form adds 4
  // bytes and the 2 that hold 12 bits, giving 18.
  for (const Case& c : {Case{0, 12}, Case{31, 74}, Case{32, 0}, Case{254, 0}, Case{0xFF, 18}}) {
    test::reset_library();
    // The reset drops the link opened before it, so the fixture's pointer has to be set to the new
    // one before sent() or nothing_sent() is used.
    link_ = &test::open_serial(kCom);
    unsigned char data[250];
    int tag_error = 77;
    const int result = read(c.epc_words, data, &tag_error);
    if (c.len == 0) {
      EXPECT_EQ(result, ResultParameterError) << int{c.epc_words};
      EXPECT_TRUE(nothing_sent());
      // A refused request leaves the tag error as the caller had it, so it cannot be mistaken for
      // an answer from a tag.
      EXPECT_EQ(tag_error, 77);
    } else {
      EXPECT_EQ(sent()[0], c.len) << int{c.epc_words};
    }
  }
}

// One row per request form: the call, its command code and its data bytes.
struct LayoutCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture. They reach their inputs
  // and outputs through the arrays and sinks at namespace scope.
  int (*call)(unsigned char* address, int port);
  std::uint8_t code;
  Bytes data;
};

unsigned char kExtAddress[2] = {0x01, 0x02};
// Shared by the rows below, some of which pass it for two outputs at once. That does no harm, as
// only the bytes sent are compared.
int tag_error_sink = 0;
unsigned char data_sink[250];

const LayoutCase kLayouts[] = {
    {"read_by_epc",
     [](unsigned char* a, int port) {
       // The mask arguments are filled in but must not show up in the data, because an EPC of 2
       // words was named.
       return ReadData_G2(a, kEpc, 2, 3, 0, 4, kPassword, 1, kMaskAddress, 12, kMaskData, data_sink,
                          &tag_error_sink, port);
     },
     0x02,
     {0x02, 0xE2, 0x00, 0x34, 0x12, 0x03, 0x00, 0x04, 0x12, 0x34, 0x56, 0x78}},
    {"read_by_mask",
     [](unsigned char* a, int port) {
       // With 0xFF no EPC bytes are sent, and the mask goes behind the password: bank, two address
       // bytes, 12 bits, and the 2 bytes they fill.
       return ReadData_G2(a, kEpc, 0xFF, 3, 0, 4, kPassword, 1, kMaskAddress, 12, kMaskData,
                          data_sink, &tag_error_sink, port);
     },
     0x02,
     {0xFF, 0x03, 0x00, 0x04, 0x12, 0x34, 0x56, 0x78, 0x01, 0x00, 0x20, 0x0C, 0xE2, 0x00}},
    {"write_by_epc",
     [](unsigned char* a, int port) {
       // Here the number of words to write comes before the EPC length, both in the call and in
       // the frame. 2 and 1 differ on purpose: they give 4 bytes of data and 2 of EPC, so swapping
       // them would show.
       return WriteData_G2(a, kEpc, 2, 1, 3, 4, kWords, kPassword, 0, nullptr, 0, nullptr,
                           &tag_error_sink, port);
     },
     0x03,
     {2, 1, 0xE2, 0x00, 3, 4, 0xDE, 0xAD, 0xBE, 0xEF, 0x12, 0x34, 0x56, 0x78}},
    {"block_write_by_mask",
     [](unsigned char* a, int port) {
       // 8 mask bits take one byte, so only 0xE2 of the mask data is sent.
       return BlockWrite_G2(a, kEpc, 1, 0xFF, 3, 4, kWords, kPassword, 1, kMaskAddress, 8,
                            kMaskData, &tag_error_sink, port);
     },
     0x10,
     {1, 0xFF, 3, 4, 0xDE, 0xAD, 0x12, 0x34, 0x56, 0x78, 1, 0x00, 0x20, 8, 0xE2}},
    {"block_erase_by_epc",
     [](unsigned char* a, int port) {
       return BlockErase_G2(a, kEpc, 1, 3, 4, 2, kPassword, 0, nullptr, 0, nullptr, &tag_error_sink,
                            port);
     },
     0x07,
     {1, 0xE2, 0x00, 3, 4, 2, 0x12, 0x34, 0x56, 0x78}},
    {"ext_read_by_epc",
     [](unsigned char* a, int port) {
       // The extended form has a two-byte word address, sent in the order given. The count follows
       // it, as in the plain read.
       return ExtReadData_G2(a, kEpc, 1, 3, kExtAddress, 2, kPassword, 0, nullptr, 0, nullptr,
                             data_sink, &tag_error_sink, port);
     },
     0x15,
     {1, 0xE2, 0x00, 3, 1, 2, 2, 0x12, 0x34, 0x56, 0x78}},
    {"ext_write_by_epc",
     [](unsigned char* a, int port) {
       return ExtWriteData_G2(a, kEpc, 1, 1, 3, kExtAddress, kWords, kPassword, 0, nullptr, 0,
                              nullptr, &tag_error_sink, port);
     },
     0x16,
     {1, 1, 0xE2, 0x00, 3, 1, 2, 0xDE, 0xAD, 0x12, 0x34, 0x56, 0x78}},
    {"write_epc",
     [](unsigned char* a, int port) {
       // The password goes out ahead of the words here, whereas the other writes in this table put
       // it behind them.
       return WriteEPC_G2(a, kPassword, kWords, 2, &tag_error_sink, port);
     },
     0x04,
     {2, 0x12, 0x34, 0x56, 0x78, 0xDE, 0xAD, 0xBE, 0xEF}},
    // Privacy and EAS without a tag address; the tag-addressed ones are
    // in gen2_tag_state_test.cpp, in both forms.
    {"set_privacy_without_epc",
     [](unsigned char* a, int port) {
       return SetPrivacyWithoutEPC_G2(a, kPassword, &tag_error_sink, port);
     },
     0x09,
     {0x12, 0x34, 0x56, 0x78}},
    {"reset_privacy",
     [](unsigned char* a, int port) {
       return ResetPrivacy_G2(a, kPassword, &tag_error_sink, port);
     },
     0x0A,
     {0x12, 0x34, 0x56, 0x78}},
    {"check_privacy",
     [](unsigned char* a, int port) {
       return CheckPrivacy_G2(a, data_sink, &tag_error_sink, port);
     },
     0x0B,
     {}},
    {"eas_alarm",
     [](unsigned char* a, int port) { return EASAlarm_G2(a, &tag_error_sink, port); },
     0x0D,
     {}},
    // The reader-side buffer; the inventory's switches are in
    // gen2_buffer_test.cpp.
    {"inventory_buffer_plain",
     [](unsigned char* a, int port) {
       // With all switches at 0 only the two leading bytes remain. The null mask pointers are fine
       // because no mask byte is to be copied.
       return InventoryBuffer_G2(a, 0x04, 0x01, 0, nullptr, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0,
                                 &tag_error_sink, &tag_error_sink, port);
     },
     0x18,
     {0x04, 0x01}},
    {"read_buffer",
     [](unsigned char* a, int port) {
       return ReadBuffer_G2(a, &tag_error_sink, &tag_error_sink, data_sink, port);
     },
     0x72,
     {}},
    {"get_buffer_count",
     [](unsigned char* a, int port) { return GetBufferCnt_G2(a, &tag_error_sink, port); },
     0x74,
     {}},
    {"clear_buffer", [](unsigned char* a, int port) { return ClearBuffer_G2(a, port); }, 0x73, {}},
    {"set_save_len",
     [](unsigned char* a, int port) { return SetSaveLen(a, 0x2A, port); },
     0x70,
     {0x2A}},
    {"get_save_len",
     [](unsigned char* a, int port) { return GetSaveLen(a, data_sink, port); },
     0x71,
     {}},
};

TEST_F(Gen2Memory, RequestLayouts) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    // Set again for each row, because a call may write an address back and the next request would
    // then carry it.
    address_ = 0x00;
    (void)c.call(&address_, kCom);
    EXPECT_EQ(sent(), test::request(0x00, c.code, c.data));
  }
}

TEST_F(Gen2Memory, RequestsTooLongForOneFrameAreRefusedUnsent) {
  int tag_error = 5;
  // 124 words are 248 bytes. With the word count, the password and the 4 bytes of address, command
  // and CRC, that makes a Len of 257, which does not fit in one byte.
  EXPECT_EQ(WriteEPC_G2(&address_, kPassword, kWords, 124, &tag_error, kCom), ResultParameterError);
  // Here the EPC counts as well: 240 bytes of data, 12 of EPC, 4 of password, 4 of single fields
  // and 4 of framing give 264.
  EXPECT_EQ(WriteData_G2(&address_, kEpc, 120, 6, 3, 0, kWords, kPassword, 0, nullptr, 0, nullptr,
                         &tag_error, kCom),
            ResultParameterError);
  // Has to come before the 123-word call below, which does send.
  EXPECT_TRUE(nothing_sent());
  EXPECT_EQ(tag_error, 5);
  (void)WriteEPC_G2(&address_, kPassword, kWords, 123, &tag_error, kCom);
  // One word less gives a Len of exactly 255. The Len byte itself makes it 256 bytes on the wire.
  EXPECT_EQ(sent().size(), 256u);
}

struct OutcomeCase {
  const char* name;
  std::uint8_t status;
  Bytes reply_data;
  int result;
  int tag_error;
  Bytes data;
  // Whether a read stores the reply's address. The erase never does, whatever this says.
  bool read_writes_back;
};

class TagAccessOutcome : public Gen2Memory, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(TagAccessOutcome, ReadAndEraseFillTheirOutputs) {
  const OutcomeCase& c = GetParam();
  // Both commands share the rule for the tag error: -1 on status 0, the tag's code on 0xFC, and no
  // write otherwise. They differ in the address and the data, so each is run on the same reply.
  for (const bool erase : {false, true}) {
    SCOPED_TRACE(erase ? "erase" : "read");
    peer_.add_answer(test::reply(7, erase ? 0x07 : 0x02, c.status, c.reply_data), 2);
    address_ = 0xFF;
    // The 0xEE fill serves the check at the end of the loop, which looks at the first byte behind
    // the expected data.
    Bytes data(251, 0xEE);
    int tag_error = 99;
    const int result = erase ? BlockErase_G2(&address_, kEpc, 6, 3, 0, 2, kPassword, 0, nullptr, 0,
                                             nullptr, &tag_error, kCom)
                             : read(6, data.data(), &tag_error);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(tag_error, c.tag_error);
    // The request goes out with 0xFF and the reply carries 7, so a written address can be told
    // from one left alone.
    EXPECT_EQ(address_, !erase && c.read_writes_back ? 0x07 : 0xFF);
    const Bytes expected = erase ? Bytes{} : c.data;
    EXPECT_EQ(Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected);
    EXPECT_EQ(data[expected.size()], 0xEE);
  }
}

// A status 0 without data is still a success and gives no bytes. A 0xFC without a code leaves the
// tag error at 99, since there is nothing to store. The last line turns the names into test names,
// so they may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Replies, TagAccessOutcome,
    ::testing::Values(OutcomeCase{"status_0", 0, {1, 2, 3, 4}, 0, -1, {1, 2, 3, 4}, true},
                      OutcomeCase{"status_0_len_5", 0, {}, 0, -1, {}, true},
                      OutcomeCase{"tag_error", 0xFC, {0x0B}, 0xFC, 11, {}, false},
                      OutcomeCase{"tag_error_without_code", 0xFC, {}, 0xFC, 99, {}, false},
                      OutcomeCase{"other_status", 0x05, {0x0B}, 0x05, 99, {}, false}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// Against the simulated tags.
class Gen2MemorySim : public Gen2Memory {
 protected:
  void SetUp() override {
    // The base has to run first: it opens the link that the simulated reader is then attached to
    // in place of the scripted peer.
    Gen2Memory::SetUp();
    link_->set_peer(&reader_);
  }
  test::SimPeer reader_;
};

unsigned char kNoPassword[4] = {0, 0, 0, 0};

TEST_F(Gen2MemorySim, MaskedReadOfTid) {
  // The second tag's TID ends in 0x02; a 64-bit mask on the TID bank picks it.
  unsigned char tid[8] = {0xE2, 0x80, 0x11, 0x05, 0x20, 0x00, 0x71, 0x02};
  unsigned char from_bit_zero[2] = {0x00, 0x00};
  unsigned char data[250] = {};
  int tag_error = 0;
  // The EPC may be null because 0xFF selects the mask. The mask covers all 8 bytes, since a
  // shorter one could leave out the last byte, the one that singles out this tag.
  ASSERT_EQ(ReadData_G2(&address_, nullptr, 0xFF, 3, 0, 2, kNoPassword, 2, from_bit_zero, 64, tid,
                        data, &tag_error, kCom),
            0);
  EXPECT_EQ(Bytes(data, data + 4), (Bytes{0x11, 0x11, 0x11, 0x11}));
  EXPECT_EQ(tag_error, -1);
}

TEST_F(Gen2MemorySim, WriteThenReadBack) {
  int tag_error = 0;
  ASSERT_EQ(WriteData_G2(&address_, kEpc, 2, 6, 3, 1, kWords, kNoPassword, 0, nullptr, 0, nullptr,
                         &tag_error, kCom),
            0);
  unsigned char data[250] = {};
  ASSERT_EQ(ReadData_G2(&address_, kEpc, 6, 3, 0, 3, kNoPassword, 0, nullptr, 0, nullptr, data,
                        &tag_error, kCom),
            0);
  // The write began at word 1 and the read at word 0. The two leading zeros show that the word
  // before the written ones was left alone.
  EXPECT_EQ(Bytes(data, data + 6), (Bytes{0x00, 0x00, 0xDE, 0xAD, 0xBE, 0xEF}));
}

TEST_F(Gen2MemorySim, PasswordsGuardALockedBank) {
  unsigned char guarded_epc[12] = {0x30, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03};
  unsigned char wrong[4] = {0x11, 0x11, 0x11, 0x11};
  struct Case {
    unsigned char* password;
    int result;
    int tag_error;
  };
  // A zero password gets no further than a wrong one: both give tag error 4. The right one comes
  // last, so the refusals are seen before anything has been written.
  for (const Case& c :
       {Case{kNoPassword, 0xFC, 0x04}, Case{wrong, 0xFC, 0x04}, Case{kPassword, 0, -1}}) {
    int tag_error = 0;
    EXPECT_EQ(WriteData_G2(&address_, guarded_epc, 1, 6, 3, 0, kWords, c.password, 0, nullptr, 0,
                           nullptr, &tag_error, kCom),
              c.result);
    EXPECT_EQ(tag_error, c.tag_error);
  }
}

TEST_F(Gen2MemorySim, AddressOutOfRangeIsATagError) {
  unsigned char data[250];
  int tag_error = 0;
  // Words 3 to 6 of bank 2 are asked for. The start lies inside the bank and only the end runs
  // past it, so checking the start alone would not be enough.
  EXPECT_EQ(ReadData_G2(&address_, kEpc, 6, 2, 3, 4, kNoPassword, 0, nullptr, 0, nullptr, data,
                        &tag_error, kCom),
            0xFC);
  EXPECT_EQ(tag_error, 0x03);
}

}  // namespace
}  // namespace quorlin

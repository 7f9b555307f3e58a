// The library's frame trace masks the secrets that each command marks where
// it declares its request: passwords, words written to or read from the
// reserved bank, the serial-number guard. Masked bytes are 0x00, the CRC is
// recomputed, and FrameTraceMasked says so; raw frames only on request.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "frame/crc16.h"
#include "tests/support/library_state.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kPort = 3;

// One EPC word of two bytes. The calls pass 1 as its length, or 0xFF to choose the tag by the mask
// instead; with 0xFF these bytes do not appear in the frame.
unsigned char kEpc[] = {0xE2, 0x00};
// No other test data here holds these four bytes in a row, so finding them in a report means that
// the mask did not cover them.
unsigned char kPassword[] = {0x12, 0x34, 0x56, 0x78};
// Written to bank 3 in the cases below, where words stay readable in the trace. kNewPasswords go
// to bank 0 and must not.
unsigned char kWords[] = {0xAB, 0xCD};
unsigned char kNewPasswords[] = {0xCA, 0xFE, 0xF0, 0x0D};
unsigned char kMaskAddress[] = {0x00, 0x20};
unsigned char kMaskData[] = {0x30};
unsigned char kSerial[] = {0x20, 0x24, 0x00, 0x01};
unsigned char kExtAddress[] = {0x00, 0x00};

struct Report {
  int direction;
  Bytes bytes;
  bool masked;
};

struct Recorder {
  std::vector<Report> reports;
  // A static function, because the trace takes a plain function pointer; the Recorder comes back
  // through context. The bytes are copied so that a report outlives the callback, and
  // FrameTraceMasked is asked inside the callback so that its answer belongs to the frame being
  // reported.
  static void record(void* context, int, int direction, const unsigned char* bytes, int length) {
    static_cast<Recorder*>(context)->reports.push_back(
        {direction, Bytes(bytes, bytes + length), FrameTraceMasked() == 1});
  }
};

// A call, and the request it sends as a trace line would show it: "**" for
// a masked byte and for the CRC of a masked frame.
struct Case {
  const char* name;
  std::function<int(unsigned char* address)> call;
  std::string line;
};
// GoogleTest finds this overload through the argument's namespace and uses it in messages; without
// it a parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

// Writes two upper-case digits for each byte with single spaces between, so {0x0E, 0x00} becomes
// "0E 00" and no bytes give an empty string. Comparing these strings makes a failed test print
// both frames readably.
std::string hex_line(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string line;
  for (std::uint8_t b : bytes) {
    if (!line.empty()) line += ' ';
    line += kDigits[b >> 4];
    line += kDigits[b & 0x0F];
  }
  return line;
}

// The frame that a line stands for: "**" in the data is the mask byte, and a
// line ending in "** **" has the CRC of its masked bytes.
Bytes expected_frame(const std::string& line, bool* masked) {
  // Splitting at white space gives one token for each byte of the frame, so the line must also
  // have two tokens for the CRC, whatever they say.
  std::istringstream in(line);
  std::vector<std::string> tokens;
  for (std::string t; in >> t;) tokens.push_back(t);
  Bytes frame;
  for (const std::string& t : tokens) {
    // "cc" is read as the hex number 0xCC and only holds a place, because the CRC is stored over
    // the last two bytes afterwards. It is not "**", so a line ending in "cc cc" does not count as
    // masked.
    frame.push_back(t == "**" ? 0x00 : static_cast<std::uint8_t>(std::stoul(t, nullptr, 16)));
  }
  *masked = std::find(tokens.begin(), tokens.end(), "**") != tokens.end();
  // The CRC covers all bytes but the last two and is stored in those two. It has to come after the
  // masking, since it must fit the bytes as the trace shows them. The line needs at least two
  // tokens, or the size would wrap below zero.
  store_crc(frame.data() + frame.size() - 2, crc16(frame.data(), frame.size() - 2));
  return frame;
}

// True only when all the bytes of needle stand next to each other in order; single bytes that
// happen to match do not count. Callers pass arrays, so sizeof gives the full length of the
// needle.
bool holds(const Bytes& haystack, const unsigned char* needle, std::size_t size) {
  return std::search(haystack.begin(), haystack.end(), needle, needle + size) != haystack.end();
}

class TraceMasks : public test::SerialPeerTest<kPort>, public ::testing::WithParamInterface<Case> {
 protected:
  // The base fixture is set up first. The library then keeps a pointer to recorder_, which is why
  // the trace has to be taken off again in TearDown, before the fixture and its recorder are
  // destroyed.
  void SetUp() override {
    SerialPeerTest::SetUp();
    ASSERT_EQ(SetFrameTrace(&Recorder::record, &recorder_), ResultOk);
  }
  // The raw setting belongs to the library and not to the fixture, so it is put back to 0 for the
  // test that follows.
  void TearDown() override {
    (void)SetFrameTrace(nullptr, nullptr);
    (void)SetFrameTraceRaw(0);
  }
  Recorder recorder_;
};

TEST_P(TraceMasks, HidePasswordsAndRecomputeTheCrc) {
  // Address 0x00 ends up as the second byte of the frame, which is the 00 behind the length byte
  // in each expected line.
  unsigned char address = 0x00;
  (void)GetParam().call(&address);
  // The call's result is dropped, since no answer is queued and the request is what counts. This
  // check must stop the test when nothing was reported, because front() on an empty vector is
  // undefined.
  ASSERT_FALSE(recorder_.reports.empty());
  const Report& sent = recorder_.reports.front();
  ASSERT_EQ(sent.direction, TraceSent);
  bool masked = false;
  const Bytes expected = expected_frame(GetParam().line, &masked);
  EXPECT_EQ(hex_line(sent.bytes), hex_line(expected));
  EXPECT_EQ(sent.masked, masked);
  // A CRC run over a frame together with its own CRC comes to 0, so this shows that the stored CRC
  // fits the masked bytes without using expected_frame.
  EXPECT_EQ(crc16(sent.bytes.data(), sent.bytes.size()), 0) << "the masked frame checks";
  // Covers each report of the call, including one made after the request, and so also catches a
  // password that turns up outside its expected place.
  for (const Report& r : recorder_.reports) {
    EXPECT_FALSE(holds(r.bytes, kPassword, sizeof kPassword));
    EXPECT_FALSE(holds(r.bytes, kNewPasswords, sizeof kNewPasswords));
  }
}

// Lives at namespace scope so that lambdas without captures can pass its address. The cases share
// it, and the tests do not look at its value.
int tag_error = 0;

// In each line the first byte counts the bytes behind it, CRC included. read_by_epc has 15 bytes
// and so starts with 0E: nine readable bytes, four of password and two of CRC. A change to a
// line's fields has to change that count too.
INSTANTIATE_TEST_SUITE_P(
    Gen2, TraceMasks,
    ::testing::Values(
        Case{"read_by_epc",
             [](unsigned char* a) {
               unsigned char data[8];
               return ReadData_G2(a, kEpc, 1, 3, 0, 2, kPassword, 0, kMaskAddress, 0, kMaskData,
                                  data, &tag_error, kPort);
             },
             "0E 00 02 01 E2 00 03 00 02 ** ** ** ** ** **"},
        Case{"read_by_mask",
             [](unsigned char* a) {
               // With a mask the request gains 01 00 20 08 30 behind the password: the bank, the
               // two address bytes, the length 8 and one data byte. The EPC is gone, so the line
               // has 18 bytes and starts with 0x11, which is 17.
               unsigned char data[8];
               return ReadData_G2(a, kEpc, 0xFF, 2, 0, 2, kPassword, 1, kMaskAddress, 8, kMaskData,
                                  data, &tag_error, kPort);
             },
             "11 00 02 FF 02 00 02 ** ** ** ** 01 00 20 08 30 ** **"},
        Case{"ext_read",
             [](unsigned char* a) {
               // The extended read sends a two-byte word address, so the password begins one byte
               // later than in read_by_epc and the count rises from 0E to 0F. A mask at a fixed
               // offset would miss it.
               unsigned char data[8];
               return ExtReadData_G2(a, kEpc, 1, 3, kExtAddress, 2, kPassword, 0, kMaskAddress, 0,
                                     kMaskData, data, &tag_error, kPort);
             },
             "0F 00 15 01 E2 00 03 00 00 02 ** ** ** ** ** **"},
        Case{"write",
             [](unsigned char* a) {
               // AB CD stands directly in front of the password and stays readable, so the mask
               // must start at the right byte and not merely cover the tail of the frame.
               return WriteData_G2(a, kEpc, 1, 1, 3, 0, kWords, kPassword, 0, kMaskAddress, 0,
                                   kMaskData, &tag_error, kPort);
             },
             "10 00 03 01 01 E2 00 03 00 AB CD ** ** ** ** ** **"},
        Case{"ext_write",
             [](unsigned char* a) {
               return ExtWriteData_G2(a, kEpc, 1, 1, 3, kExtAddress, kWords, kPassword, 0,
                                      kMaskAddress, 0, kMaskData, &tag_error, kPort);
             },
             "11 00 16 01 01 E2 00 03 00 00 AB CD ** ** ** ** ** **"},
        // New passwords written to the reserved bank are masked as well.
        Case{"write_reserved",
             [](unsigned char* a) {
               // Two words go to bank 0, so four bytes of new passwords and four of access
               // password are masked side by side, followed by the CRC. That makes ten "**" in a
               // row in a frame of 19 bytes.
               return BlockWrite_G2(a, kEpc, 2, 1, 0, 2, kNewPasswords, kPassword, 0, kMaskAddress,
                                    0, kMaskData, &tag_error, kPort);
             },
             "12 00 10 02 01 E2 00 00 02 ** ** ** ** ** ** ** ** ** **"},
        Case{"erase",
             [](unsigned char* a) {
               return BlockErase_G2(a, kEpc, 1, 3, 0, 2, kPassword, 0, kMaskAddress, 0, kMaskData,
                                    &tag_error, kPort);
             },
             "0E 00 07 01 E2 00 03 00 02 ** ** ** ** ** **"},
        Case{"write_epc",
             [](unsigned char* a) { return WriteEPC_G2(a, kPassword, kEpc, 1, &tag_error, kPort); },
             "0B 00 04 01 ** ** ** ** E2 00 ** **"},
        Case{"inventory_has_none",
             [](unsigned char* a) {
               // The mask length is 0, so no mask fields are sent and nothing in the request needs
               // hiding. The test then expects FrameTraceMasked to say no and the frame to keep
               // its real CRC.
               unsigned char records[6000];
               unsigned char first = 0;
               int bytes = 0;
               int tags = 0;
               return Inventory_G2(a, 0x04, 0, 0, kMaskAddress, 0, kMaskData, 0, 0, 0, 0, 0, 0, 0,
                                   0, records, &first, &bytes, &tags, kPort);
             },
             "06 00 01 04 00 cc cc"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// The kill or access password behind ENum and EPC (or in front of the
// mask), behind the lock bytes and the Monza word, or first of all.
INSTANTIATE_TEST_SUITE_P(
    Gen2TagState, TraceMasks,
    ::testing::Values(
        Case{"kill",
             [](unsigned char* a) {
               return KillTag_G2(a, kEpc, 1, kPassword, 0, kMaskAddress, 0, kMaskData, &tag_error,
                                 kPort);
             },
             "0B 00 05 01 E2 00 ** ** ** ** ** **"},
        Case{"kill_by_mask",
             [](unsigned char* a) {
               return KillTag_G2(a, kEpc, 0xFF, kPassword, 1, kMaskAddress, 8, kMaskData,
                                 &tag_error, kPort);
             },
             "0E 00 05 FF ** ** ** ** 01 00 20 08 30 ** **"},
        Case{"lock",
             [](unsigned char* a) {
               return Lock_G2(a, kEpc, 1, 0x04, 0x02, kPassword, 0, kMaskAddress, 0, kMaskData,
                              &tag_error, kPort);
             },
             "0D 00 06 01 E2 00 04 02 ** ** ** ** ** **"},
        Case{"lock_by_mask",
             [](unsigned char* a) {
               return Lock_G2(a, kEpc, 0xFF, 0x04, 0x02, kPassword, 1, kMaskAddress, 8, kMaskData,
                              &tag_error, kPort);
             },
             "10 00 06 FF 04 02 ** ** ** ** 01 00 20 08 30 ** **"},
        Case{"privacy_by_epc",
             [](unsigned char* a) {
               return SetPrivacyByEPC_G2(a, kEpc, 1, kPassword, 0, kMaskAddress, 0, kMaskData,
                                         &tag_error, kPort);
             },
             "0B 00 08 01 E2 00 ** ** ** ** ** **"},
        Case{"privacy_without_epc",
             [](unsigned char* a) {
               // With neither EPC nor mask in the frame, the password begins right behind the
               // command byte: three readable bytes, four masked and two of CRC make 9, hence the
               // 08 in front.
               return SetPrivacyWithoutEPC_G2(a, kPassword, &tag_error, kPort);
             },
             "08 00 09 ** ** ** ** ** **"},
        Case{"privacy_reset",
             [](unsigned char* a) { return ResetPrivacy_G2(a, kPassword, &tag_error, kPort); },
             "08 00 0A ** ** ** ** ** **"},
        Case{"eas_configure",
             [](unsigned char* a) {
               return EASConfigure_G2(a, kEpc, 1, kPassword, 0x01, 0, kMaskAddress, 0, kMaskData,
                                      &tag_error, kPort);
             },
             "0C 00 0C 01 E2 00 ** ** ** ** 01 ** **"},
        Case{"block_lock",
             [](unsigned char* a) {
               return BlockLock_G2(a, kEpc, 1, kPassword, 0x03, 0, kMaskAddress, 0, kMaskData,
                                   &tag_error, kPort);
             },
             "0C 00 0E 01 E2 00 ** ** ** ** 03 ** **"},
        Case{"monza_get",
             [](unsigned char* a) {
               unsigned char work = 0;
               return GetMonza4QTWorkParamter_G2(a, kEpc, 1, kPassword, 0, kMaskAddress, 0,
                                                 kMaskData, &work, &tag_error, kPort);
             },
             "0B 00 11 01 E2 00 ** ** ** ** ** **"},
        Case{"monza_set",
             [](unsigned char* a) {
               // The argument 0x40 travels as the two bytes 00 40 in front of the password, which
               // moves the password two bytes back compared with monza_get.
               return SetMonza4QTWorkParamter_G2(a, kEpc, 1, 0x40, kPassword, 0, kMaskAddress, 0,
                                                 kMaskData, &tag_error, kPort);
             },
             "0D 00 12 01 E2 00 00 40 ** ** ** ** ** **"},
        Case{"monza_set_by_mask",
             [](unsigned char* a) {
               return SetMonza4QTWorkParamter_G2(a, kEpc, 0xFF, 0x40, kPassword, 1, kMaskAddress, 8,
                                                 kMaskData, &tag_error, kPort);
             },
             "10 00 12 FF 00 40 ** ** ** ** 01 00 20 08 30 ** **"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// SetSeriaNo: the two guard bytes in front of the serial number are a key.
INSTANTIATE_TEST_SUITE_P(Configuration, TraceMasks,
                         ::testing::Values(Case{"set_serial_number",
                                                [](unsigned char* a) {
                                                  // Only the two bytes in front of the number are
                                                  // masked; the serial number 20 24 00 01 itself stays
                                                  // readable in the trace.
                                                  return SetSeriaNo(a, kSerial, kPort);
                                                },
                                                "0A 00 4B ** ** 20 24 00 01 ** **"},
                                           Case{"get_serial_number_has_none",
                                                [](unsigned char* a) {
                                                  unsigned char serial[4];
                                                  return GetSeriaNo(a, serial, kPort);
                                                },
                                                "04 00 4C cc cc"}),
                         [](const auto& test_info) { return std::string(test_info.param.name); });

class TraceMasksReply : public test::SerialPeerTest<kPort> {
 protected:
  void SetUp() override {
    SerialPeerTest::SetUp();
    ASSERT_EQ(SetFrameTrace(&Recorder::record, &recorder_), ResultOk);
  }
  void TearDown() override {
    (void)SetFrameTrace(nullptr, nullptr);
    (void)SetFrameTraceRaw(0);
  }
  // Reads two words, so a full reply carries four data bytes. The request holds kPassword whatever
  // the bank, and is therefore masked even when the reply is not.
  int read(unsigned char bank) {
    unsigned char address = 0x00;
    unsigned char data[8] = {};
    return ReadData_G2(&address, kEpc, 1, bank, 0, 2, kPassword, 0, kMaskAddress, 0, kMaskData,
                       data, &tag_error, kPort);
  }
  Recorder recorder_;
};

// Ten bytes in all: length, address, command and status, then the two words 1111 and 2222, then
// the CRC. The words are not zero, so masking them changes the frame visibly.
const Bytes kReadReply = test::reply(0x00, 0x02, 0x00, {0x11, 0x11, 0x22, 0x22});

TEST_F(TraceMasksReply, OfAReadOfTheReservedBankOnly) {
  peer_.add_answer(kReadReply, 5);
  peer_.add_answer(kReadReply, 5);
  ASSERT_EQ(read(0), ResultOk);
  ASSERT_EQ(read(3), ResultOk);
  // Each read reports its request and then its reply, so the replies are at positions 1 and 3. The
  // size must be checked first, since the lines below index the vector.
  ASSERT_EQ(recorder_.reports.size(), 4u);
  const Report& reserved = recorder_.reports[1];
  EXPECT_TRUE(reserved.masked);
  Bytes masked = test::reply(0x00, 0x02, 0x00, {0, 0, 0, 0});
  EXPECT_EQ(hex_line(reserved.bytes), hex_line(masked));
  const Report& user = recorder_.reports[3];
  // The request of this same read was masked for its password, so the flag is kept for each frame
  // and not for the whole exchange.
  EXPECT_FALSE(user.masked);
  EXPECT_EQ(user.bytes, kReadReply);
}

// The reply that gives up part way still hides what it had of the words.
TEST_F(TraceMasksReply, OfAReadThatTimedOut) {
  // Seven of the ten bytes arrive: the four header bytes and three of the four word bytes. The
  // read gives up, and the trace must report the part that came.
  peer_.add_answer(Bytes(kReadReply.begin(), kReadReply.begin() + 7), 5);
  EXPECT_EQ(read(0), ResultCommError);
  ASSERT_EQ(recorder_.reports.size(), 2u);
  EXPECT_EQ(recorder_.reports[1].direction, TraceTimedOut);
  // The header stays readable, with the length byte still saying 09, and the three word bytes are
  // zero. No CRC is appended to a partial frame.
  EXPECT_EQ(hex_line(recorder_.reports[1].bytes), "09 00 02 00 00 00 00");
}

TEST_F(TraceMasksReply, RawFramesOnlyOnRequest) {
  peer_.add_answer(kReadReply, 5);
  ASSERT_EQ(SetFrameTraceRaw(1), ResultOk);
  ASSERT_EQ(read(0), ResultOk);
  ASSERT_EQ(recorder_.reports.size(), 2u);
  // The first report is the request with its real password, and masked is false because nothing
  // was changed. The second must equal the reply byte for byte.
  EXPECT_TRUE(holds(recorder_.reports[0].bytes, kPassword, sizeof kPassword));
  EXPECT_FALSE(recorder_.reports[0].masked);
  EXPECT_EQ(recorder_.reports[1].bytes, kReadReply);
}

}  // namespace
}  // namespace quorlin

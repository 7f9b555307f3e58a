// The simulated reader's own behaviour, which the other tests build on.
#include <gtest/gtest.h>

#include "frame/crc16.h"
#include "tools/sim/faults.h"
#include "tools/sim/reader_model.h"

namespace quorlin::sim {
namespace {

// Feeds request frames straight to the simulated reader and checks its replies, without the
// library in between. A reply comes as chunks, each with a delay, which are joined before their
// bytes are checked. Faults are parsed from text or built in place, then set on the model for one
// command before the request. The request parser is tested apart from the model, with the time
// passed in by the caller.
const Bytes kProbe = {0x04, 0x00, 0x21, 0xD9, 0x6A};

Bytes joined(const std::vector<Chunk>& chunks) {
  Bytes all;
  for (const Chunk& c : chunks) all.insert(all.end(), c.bytes.begin(), c.bytes.end());
  return all;
}

TEST(SimModel, AnswersReaderInformation) {
  ReaderModel model;
  const Bytes reply = joined(model.answer(kProbe));
  // The reply has 18 bytes, and its first byte is 17 because the length does not count itself.
  ASSERT_EQ(reply.size(), 18u);
  EXPECT_EQ(reply[0], 17);
  EXPECT_EQ(reply[2], 0x21);
  EXPECT_EQ(reply[3], 0x00);
  // The CRC taken over a frame together with its stored CRC comes to 0, so one call checks the
  // whole reply.
  EXPECT_EQ(crc16(reply.data(), reply.size()), 0);
}

TEST(SimModel, IgnoresBadCrcAndOtherAddresses) {
  ReaderModel model;
  Bytes bad = kProbe;
  bad[4] ^= 1;
  EXPECT_TRUE(model.answer(bad).empty());
  EXPECT_TRUE(model.answer({0x04, 0x05, 0x21, 0x00, 0x00}).empty());
  Bytes other{0x04, 0x05, 0x21, 0, 0};
  // With a valid CRC on the frame for address 5, only the address can be the reason for silence.
  store_crc(other.data() + 3, crc16(other.data(), 3));
  EXPECT_TRUE(model.answer(other).empty());
  // Frames the model ignores are not counted as requests.
  EXPECT_EQ(model.requests(0x21), 0);
}

TEST(SimModel, FaultsShapeTheReply) {
  struct Case {
    const char* text;
    std::size_t chunks;
    std::uint32_t first_delay;
    std::size_t size;
    bool crc_ok;
    std::uint8_t address;
    std::uint8_t recmd;
    std::uint8_t status;
  };
  // The usual delay is 1 ms and a fault's delay adds to it: 1 + 700 = 701. Changed address,
  // command and status still carry a matching CRC, whereas extra bytes follow the CRC and so break
  // the check over the whole reply.
  for (const Case& c : {Case{"0x21:delay=700", 1, 701, 18, true, 0, 0x21, 0},
                        Case{"0x21:pieces=3,gap=40", 3, 1, 18, true, 0, 0x21, 0},
                        Case{"0x21:crc", 1, 1, 18, false, 0, 0x21, 0},
                        Case{"0x21:recmd=0x22,status=5,address=3", 1, 1, 18, true, 3, 0x22, 5},
                        Case{"0x21:extra=AABB", 1, 1, 20, false, 0, 0x21, 0},
                        Case{"0x21:silent", 0, 0, 0, true, 0, 0, 0}}) {
    SCOPED_TRACE(c.text);
    std::uint8_t command = 0;
    Fault fault;
    std::string error;
    ASSERT_TRUE(parse_fault(c.text, &command, &fault, &error)) << error;
    ReaderModel model;
    model.set_fault(command, fault);
    const auto chunks = model.answer(kProbe);
    ASSERT_EQ(chunks.size(), c.chunks);
    // A silent reply has no chunks, so the reads of chunks[0] and of the reply's bytes must not be
    // reached.
    if (chunks.empty()) continue;
    EXPECT_EQ(chunks[0].delay_ms, c.first_delay);
    const Bytes reply = joined(chunks);
    EXPECT_EQ(reply.size(), c.size);
    EXPECT_EQ(crc16(reply.data(), reply.size()) == 0, c.crc_ok);
    EXPECT_EQ(reply[1], c.address);
    EXPECT_EQ(reply[2], c.recmd);
    EXPECT_EQ(reply[3], c.status);
  }
}

TEST(SimModel, FaultCanSkipAndLimitReplies) {
  ReaderModel model;
  // The first request is skipped by the fault, the second is silenced, and the third is answered
  // because the single use is spent.
  model.set_fault(0x21, {.silent = true, .skip = 1, .times = 1});
  EXPECT_FALSE(model.answer(kProbe).empty());
  EXPECT_TRUE(model.answer(kProbe).empty());
  EXPECT_FALSE(model.answer(kProbe).empty());
}

TEST(SimModel, BadFaultTextIsRefused) {
  std::uint8_t command = 0;
  Fault fault;
  std::string error;
  // Among these, 0x121 does not fit a byte, ABC has an odd number of hex digits, and 4294967296 is
  // one more than 32 bits hold.
  for (const char* text :
       {"", "0x21", "0x121:silent", "0x21:bogus", "0x21:delay=x", "0x21:extra=ABC",
        "0x21:delay=4294967296", "0x21:times=99999999999999999999"}) {
    EXPECT_FALSE(parse_fault(text, &command, &fault, &error)) << text;
  }
}

TEST(SimModel, ParserReassemblesAndDropsStaleHalves) {
  RequestParser parser;
  EXPECT_TRUE(parser.feed(kProbe.data(), 2, 0).empty());
  EXPECT_EQ(parser.feed(kProbe.data() + 2, 3, 5).size(), 1u);
  EXPECT_TRUE(parser.feed(kProbe.data(), 2, 10).empty());
  // These three bytes come kStaleMs + 1 after the two fed at time 10. Had the old half been kept,
  // 2 + 3 bytes would make up a frame's length; it is dropped, and they begin a new frame that the
  // next two bytes complete.
  EXPECT_TRUE(parser.feed(kProbe.data(), 3, 10 + RequestParser::kStaleMs + 1).empty());
  EXPECT_EQ(parser.feed(kProbe.data() + 3, 2, 10 + RequestParser::kStaleMs + 2).size(), 1u);
}

}  // namespace
}  // namespace quorlin::sim

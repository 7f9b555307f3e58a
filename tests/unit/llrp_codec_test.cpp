// The LLRP codec: known bytes out, hand-built messages in, and every kind
// of malformed input refused with the status a client is owed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/gateway/llrp/constants.h"
#include "tools/gateway/llrp/encode.h"
#include "tools/gateway/llrp/operations.h"
#include "tools/gateway/llrp/view.h"
#include "tools/gateway/llrp/wire.h"

namespace quorlin::llrp {
namespace {

using ByteVector = std::vector<std::uint8_t>;

// A TLV parameter around what `body` writes.
void tlv(WireWriter& out, std::uint16_t type, const std::function<void(WireWriter&)>& body) {
  // The length is not known until `body` has written, so the mark is kept and handed to
  // end_parameter afterwards. Nested calls close the inner parameter before the outer one.
  const std::size_t mark = out.begin_parameter(type);
  body(out);
  out.end_parameter(mark);
}

// ADD_ROSPEC's ROSpec as a client sends it: start and stop triggers, one
// AISpec on antenna 1 with a C1G2 inventory, and a report selector.
ByteVector rospec(std::uint32_t id, std::uint8_t start, std::uint8_t stop, std::uint32_t duration,
                  std::uint8_t protocol = kProtocolC1G2) {
  WireWriter out;
  tlv(out, param::kRoSpec, [&](WireWriter& o) {
    o.u32(id);
    // Priority, then the current state, where 0 is disabled.
    o.u8(0);
    o.u8(0);
    tlv(o, param::kRoBoundarySpec, [&](WireWriter& b) {
      tlv(b, param::kRoSpecStartTrigger, [&](WireWriter& t) { t.u8(start); });
      tlv(b, param::kRoSpecStopTrigger, [&](WireWriter& t) {
        t.u8(stop);
        t.u32(duration);
      });
    });
    tlv(o, param::kAiSpec, [&](WireWriter& a) {
      // The number of antennas comes first, then that many antenna IDs: here one, antenna 1.
      a.u16(1);
      a.u16(1);
      tlv(a, param::kAiSpecStopTrigger, [&](WireWriter& t) {
        t.u8(0);
        t.u32(0);
      });
      tlv(a, param::kInventoryParameterSpec, [&](WireWriter& i) {
        // The inventory's own ID, which AddRoSpecGivesItsTriggersAntennasAndReport looks for after
        // decoding. The protocol byte after it is what the air protocol case below varies.
        i.u16(7);
        i.u8(protocol);
        tlv(i, kCustom, [&](WireWriter& c) {  // a vendor's, to be skipped
          // Vendor ID, subtype and one byte of payload. Every ROSpec built here carries this
          // parameter, so a decoder that failed on it instead of stepping over its length would
          // fail the good cases too.
          c.u32(25882);
          c.u32(1);
          c.u8(0xAA);
        });
      });
    });
    tlv(o, param::kRoReportSpec, [&](WireWriter& r) {
      // The report trigger, then N, with 0 for no limit on the number of tags.
      r.u8(report_trigger::kEndOfRoSpec);
      r.u16(0);
      tlv(r, param::kTagReportContentSelector, [&](WireWriter& s) {
        s.u16(content::kAntennaId | content::kTagSeenCount | content::kRoSpecId);
      });
    });
  });
  return out.take();
}

TEST(LlrpWire, WritesMessagesByteForByte) {
  // The first two bytes hold three reserved bits, three bits of version and ten of type: 0x043E is
  // version 1, type 62. The next four are the length, 10 because a keepalive is its header alone,
  // and the last four the message ID.
  EXPECT_EQ(keepalive(0x01020304),
            (ByteVector{0x04, 0x3E, 0x00, 0x00, 0x00, 0x0A, 0x01, 0x02, 0x03, 0x04}));
  // ADD_ROSPEC_RESPONSE: LLRPStatus 287 with M_Success and no text.
  EXPECT_EQ(status_message(message::kAddRoSpecResponse, 9, success()),
            (ByteVector{0x04, 0x1E, 0x00, 0x00, 0x00, 0x12, 0x00, 0x00, 0x00, 0x09, 0x01, 0x1F,
                        0x00, 0x08, 0x00, 0x00, 0x00, 0x00}));
}

TEST(LlrpWire, ReaderStopsAtTheEndAndStaysStopped) {
  const ByteVector bytes{0x12, 0x34, 0x56};
  WireReader reader(bytes);
  std::uint16_t word = 0;
  std::uint32_t dword = 0;
  EXPECT_TRUE(reader.u16(word));
  EXPECT_EQ(word, 0x1234);
  // The first read took two of the three bytes, so one is left where four are needed. That last
  // byte would satisfy the u8 read below, which must fail all the same: callers can chain reads
  // and test the final result.
  EXPECT_FALSE(reader.u32(dword));
  std::uint8_t byte = 0;
  EXPECT_FALSE(reader.u8(byte)) << "a failed read poisons the ones after it";
  // A word count larger than the bytes allocates nothing and fails.
  const ByteVector words{0xFF, 0xFF, 0x00, 0x01};
  WireReader counted(words);
  std::vector<std::uint16_t> value;
  EXPECT_FALSE(counted.counted_words(value));
  EXPECT_TRUE(value.empty());
}

TEST(LlrpView, MessageHeaderMustAgreeWithItsBytes) {
  const ByteVector message = keepalive(5);
  auto view = view_message(message);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->version, 1);
  EXPECT_EQ(view->type, message::kKeepalive);
  EXPECT_EQ(view->id, 5u);
  // The header says 10 bytes. One byte more and one byte fewer are both refused, so the length
  // must equal the size of the buffer and not merely fit in it.
  ByteVector longer = message;
  longer.push_back(0);
  EXPECT_FALSE(view_message(longer));
  EXPECT_FALSE(view_message(Bytes(message).first(9)));
}

TEST(LlrpView, SplitterGivesWholeMessagesFromPiecesAndRefusesABrokenLength) {
  ByteVector stream = keepalive(1);
  const ByteVector second = status_message(message::kErrorMessage, 2, success());
  stream.insert(stream.end(), second.begin(), second.end());
  // The limit is 1 MiB, far above the 28 bytes of this stream: 10 for the keepalive and 18 for the
  // status message.
  MessageSplitter splitter(1 << 20);
  std::vector<ByteVector> seen;
  for (std::uint8_t byte : stream) {
    // Feeding single bytes puts a break at every possible place, inside the header and inside the
    // body. next() is drained after each byte and gives nothing until the last byte of a message
    // is in.
    splitter.feed(Bytes(&byte, 1));
    while (auto message = splitter.next()) seen.push_back(*message);
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0], keepalive(1));
  EXPECT_EQ(seen[1], second);

  struct Case {
    const char* name;
    std::uint32_t length;
  };
  // The two lengths lie either side of what is allowed: 9 is one less than the header itself, and
  // 4096 is over the 1024 given to the splitter below.
  for (const Case& c : {Case{"below the header", 9}, Case{"above the limit", 4096}}) {
    MessageSplitter broken(1024);
    ByteVector header = keepalive(1);
    // Overwrites the big-endian length in bytes 2 to 5; 4096 becomes 00 00 10 00.
    header[2] = static_cast<std::uint8_t>(c.length >> 24);
    header[3] = static_cast<std::uint8_t>(c.length >> 16);
    header[4] = static_cast<std::uint8_t>(c.length >> 8);
    header[5] = static_cast<std::uint8_t>(c.length);
    broken.feed(header);
    // next() also gives nothing when it merely waits for more bytes, so broken() is needed to tell
    // the two apart. The length is what locates the next message, so a stream with a bad one
    // cannot be picked up again.
    EXPECT_FALSE(broken.next()) << c.name;
    EXPECT_TRUE(broken.broken()) << c.name;
  }
}

TEST(LlrpDecode, AddRoSpecGivesItsTriggersAntennasAndReport) {
  // Each argument differs from the null or zero default, so a field that was skipped in decoding
  // would show.
  const ByteVector body = rospec(42, trigger::kImmediate, trigger::kDuration, 1500);
  RoSpec decoded;
  const Status status = decode_add_rospec(body, decoded);
  ASSERT_TRUE(status.ok()) << status.description;
  EXPECT_EQ(decoded.id, 42u);
  EXPECT_EQ(decoded.start_type, trigger::kImmediate);
  EXPECT_EQ(decoded.stop_type, trigger::kDuration);
  EXPECT_EQ(decoded.duration_ms, 1500u);
  ASSERT_EQ(decoded.ai_specs.size(), 1u);
  EXPECT_EQ(decoded.ai_specs[0].antennas, (std::vector<std::uint16_t>{1}));
  ASSERT_EQ(decoded.ai_specs[0].inventories.size(), 1u);
  EXPECT_EQ(decoded.ai_specs[0].inventories[0].id, 7);
  ASSERT_TRUE(decoded.report);
  EXPECT_EQ(decoded.report->content,
            content::kAntennaId | content::kTagSeenCount | content::kRoSpecId);
  // The bytes are kept whole, header included, so the vendor parameter that decoding steps over is
  // still in them.
  EXPECT_EQ(decoded.encoded, body);
}

TEST(LlrpDecode, AccessSpecGivesItsTargetAndOperations) {
  WireWriter out;
  tlv(out, param::kAccessSpec, [&](WireWriter& a) {
    // AccessSpec ID 3, then antenna 0 for all antennas, the air protocol, a state byte with 0 for
    // disabled, and ROSpec ID 0 for any ROSpec.
    a.u32(3);
    a.u16(0);
    a.u8(kProtocolC1G2);
    a.u8(0);
    a.u32(0);
    tlv(a, param::kAccessSpecStopTrigger, [&](WireWriter& t) {
      // Stop trigger 1 counts operations: the AccessSpec ends after the 2 written next.
      t.u8(1);
      t.u16(2);
    });
    tlv(a, param::kAccessCommand, [&](WireWriter& c) {
      tlv(c, param::kC1G2TagSpec, [&](WireWriter& s) {
        tlv(s, param::kC1G2TargetTag, [&](WireWriter& t) {
          t.u8(0x40 | 0x20);  // EPC bank, match
          // The mask starts at bit 32 of the EPC bank because the CRC and the protocol control
          // word take 16 bits each before the EPC.
          t.u16(32);
          const ByteVector mask{0xFF, 0xFF};
          const ByteVector data{0xE2, 0x00};
          // Each array is written with its length in bits. With all 16 mask bits set, the target
          // is a tag whose EPC starts with E2 00.
          t.bit_array(16, mask);
          t.bit_array(16, data);
        });
      });
      tlv(c, param::kC1G2Read, [&](WireWriter& r) {
        // Operation ID 11, access password 0, the bank, the first word and the number of words.
        // The bank sits in the top two bits of its byte, so 0x80 decodes to 2.
        r.u16(11);
        r.u32(0);
        r.u8(0x80);  // TID
        r.u16(0);
        r.u16(4);
      });
      tlv(c, param::kC1G2Write, [&](WireWriter& w) {
        // The same layout as the read up to the first word, but the data follows as a count and
        // its words. 0xC0 in the bank byte gives bank 3.
        w.u16(12);
        w.u32(0x11223344);
        w.u8(0xC0);  // user
        w.u16(2);
        const std::vector<std::uint16_t> words{0xBEEF, 0xCAFE};
        w.counted_words(words);
      });
    });
  });
  const ByteVector body = out.take();
  AccessSpec access;
  const Status status = decode_add_access_spec(body, access);
  ASSERT_TRUE(status.ok()) << status.description;
  EXPECT_EQ(access.id, 3u);
  // This is the stop trigger's count, not the number of operations decoded; both happen to be 2
  // here.
  EXPECT_EQ(access.operation_count, 2);
  ASSERT_EQ(access.targets.size(), 1u);
  // The target byte was 0x60: its top two bits give bank 1, and the bit below them is the match
  // flag.
  EXPECT_EQ(access.targets[0].bank, 1);
  EXPECT_TRUE(access.targets[0].match);
  EXPECT_EQ(access.targets[0].pointer, 32);
  EXPECT_EQ(access.targets[0].data.bits, (ByteVector{0xE2, 0x00}));
  // Operations must keep the order in which the client sent them, so the read comes before the
  // write.
  ASSERT_EQ(access.ops.size(), 2u);
  EXPECT_EQ(access.ops[0].kind, OpKind::kRead);
  EXPECT_EQ(access.ops[0].bank, 2);
  EXPECT_EQ(access.ops[0].word_count, 4);
  EXPECT_EQ(access.ops[1].kind, OpKind::kWrite);
  EXPECT_EQ(access.ops[1].password, 0x11223344u);
  EXPECT_EQ(access.ops[1].data, (std::vector<std::uint16_t>{0xBEEF, 0xCAFE}));
}

TEST(LlrpDecode, MalformedAndUnsupportedInputGetsTheRightStatus) {
  // The well-formed ROSpec from which the length cases are bent. It is 78 bytes long, with the
  // parameter's type in bytes 0 and 1 and its length in bytes 2 and 3.
  const ByteVector good = rospec(1, trigger::kImmediate, trigger::kNull, 0);
  // `parameter` is the type the status must blame. It is empty where none can be named: the header
  // is cut before its fourth byte, or there is no parameter at all.
  struct Case {
    const char* name;
    ByteVector body;
    std::uint16_t code;
    std::optional<std::uint16_t> parameter;
  };
  ByteVector long_length = good;
  long_length[3] = 0xFF;  // the ROSpec claims more than the message holds
  ByteVector short_length = good;
  short_length[2] = 0;
  short_length[3] = 3;  // below its own header
  // A set top bit marks a TV parameter, with the type in the lower seven bits. A TV carries no
  // length, so an unknown one cannot be stepped over and has to be refused.
  const ByteVector unknown_tv{0x80 | 0x7F, 0x00};
  const std::vector<Case> cases{
      {"length past the bytes", long_length, status::kParameterError, param::kRoSpec},
      {"length below the header", short_length, status::kParameterError, param::kRoSpec},
      {"cut inside the header", ByteVector(good.begin(), good.begin() + 3), status::kParameterError,
       std::nullopt},
      {"unknown TV parameter", unknown_tv, status::kParameterError, 0x7F},
      {"ROSpecID 0", rospec(0, trigger::kImmediate, trigger::kNull, 0), status::kParameterError,
       param::kRoSpec},
      {"GPI start trigger", rospec(1, 3, trigger::kNull, 0), status::kUnsupportedParameter,
       param::kRoSpecStartTrigger},
      {"GPI stop trigger", rospec(1, trigger::kNull, 2, 0), status::kUnsupportedParameter,
       param::kRoSpecStopTrigger},
      {"ISO 18000-6B air protocol", rospec(1, trigger::kNull, trigger::kNull, 0, 2),
       status::kUnsupportedParameter, param::kInventoryParameterSpec},
      {"no ROSpec at all", {}, status::kMissingParameter, std::nullopt},
  };
  for (const Case& c : cases) {
    // A fresh RoSpec for each case, so nothing decoded from an earlier body carries over.
    RoSpec decoded;
    const Status status = decode_add_rospec(c.body, decoded);
    EXPECT_EQ(status.code, c.code) << c.name << ": " << status.description;
    EXPECT_EQ(status.parameter_type, c.parameter) << c.name;
    // Every refusal must also carry text for the client, not just a code.
    EXPECT_FALSE(status.description.empty()) << c.name;
  }
}

TEST(LlrpEncode, ReportCarriesWhatTheSelectorAsksAndTheRightEpcForm) {
  ReportSpec selector;
  // The ROSpec ID is left out of the selector, so it must be missing from both tags below.
  selector.content = content::kAntennaId | content::kTagSeenCount;
  TagReport ninety_six;
  // 12 bytes are 96 bits, the one size that fits the fixed EPC-96 parameter. The 4-byte EPC
  // further down needs EPCData, which states its own length.
  ninety_six.epc = ByteVector(12, 0xE2);
  ninety_six.antenna = 2;
  ninety_six.count = 5;
  TagReport short_epc;
  short_epc.epc = {0x30, 0x00, 0x11, 0x22};
  // short_epc leaves its antenna and count at their defaults, yet both fields are expected: the
  // selector decides what is written, not the values.
  const Message report = ro_access_report(1, {ninety_six, short_epc}, selector);
  auto view = view_message(report);
  ASSERT_TRUE(view);
  ParameterWalker tags(view->body);
  Parameter tag;
  std::vector<std::vector<std::uint16_t>> seen;
  while (tags.next(tag)) {
    ASSERT_EQ(tag.type, param::kTagReportData);
    std::vector<std::uint16_t> types;
    ParameterWalker fields(tag.body);
    Parameter field;
    while (fields.next(field)) types.push_back(field.type);
    // next() returns false at the end and on malformed bytes alike; the status tells which of the
    // two ended the loop.
    EXPECT_TRUE(fields.status().ok());
    seen.push_back(types);
  }
  EXPECT_TRUE(tags.status().ok());
  EXPECT_EQ(seen, (std::vector<std::vector<std::uint16_t>>{
                      {param::kEpc96, param::kAntennaId, param::kTagSeenCount},
                      {param::kEpcData, param::kAntennaId, param::kTagSeenCount}}));
}

TEST(LlrpEncode, ErrorStatusNamesTheParameterAndField) {
  // The status has two levels. The outer code says that some parameter is at fault, while the
  // nested ParameterError names the ROSpec, gives kParameterFieldError as its own code and holds a
  // FieldError for field 1.
  const Status status =
      parameter_error(param::kRoSpec, status::kParameterFieldError, "priority above 7", 1);
  const Message message = status_message(message::kErrorMessage, 4, status);
  auto view = view_message(message);
  ASSERT_TRUE(view);
  ParameterWalker walker(view->body);
  Parameter llrp_status;
  ASSERT_TRUE(walker.next(llrp_status));
  EXPECT_EQ(llrp_status.type, param::kLlrpStatus);
  WireReader reader(llrp_status.body);
  std::uint16_t code = 0;
  Bytes text;
  // The order of reads matters: the code, then the counted text. Only once the text is consumed
  // does rest() begin at the nested ParameterError.
  ASSERT_TRUE(reader.u16(code) && reader.counted_bytes(text));
  // The code passed to parameter_error is not the one found here; it turns up in the inner
  // parameter, checked below.
  EXPECT_EQ(code, status::kParameterError);
  EXPECT_EQ(std::string(text.begin(), text.end()), "priority above 7");
  ParameterWalker inner(reader.rest());
  Parameter error;
  ASSERT_TRUE(inner.next(error));
  EXPECT_EQ(error.type, param::kParameterError);
  WireReader fields(error.body);
  std::uint16_t type = 0;
  std::uint16_t parameter_code = 0;
  ASSERT_TRUE(fields.u16(type) && fields.u16(parameter_code));
  EXPECT_EQ(type, param::kRoSpec);
  EXPECT_EQ(parameter_code, status::kParameterFieldError);
  // A ParameterError holds its type and code first, so what is left after those two reads is the
  // FieldError.
  ParameterWalker field_walker(fields.rest());
  Parameter field;
  ASSERT_TRUE(field_walker.next(field));
  EXPECT_EQ(field.type, param::kFieldError);
}

}  // namespace
}  // namespace quorlin::llrp

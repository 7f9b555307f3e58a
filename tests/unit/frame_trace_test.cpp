// The frame trace: the exact frames sent and gathered on every transport,
// what a receive that gives up had gathered, and silence once it is off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/quorlin.h"
#include "link/module_state.h"
#include "tests/support/library_state.h"
#include "tests/support/read_information.h"

namespace quorlin {
namespace {

using Kind = test::LinkKind;
using Bytes = std::vector<std::uint8_t>;

// Records what the trace callback is given and compares the list, in order, with the frames the
// scripted peer exchanged. The fixture turns the trace on in SetUp with its own Recorder as
// context, and the suite runs once each over serial, TCP and USB. An exchange gives two reports,
// the request and then the outcome of the receive: a whole reply, a timeout or an overflow. The
// overflow case stands outside the fixture and sets up its own library state and TCP link.
struct Report {
  int port;
  int direction;
  Bytes bytes;
  bool operator==(const Report&) const = default;
};

struct Recorder {
  std::vector<Report> reports;
  static void record(void* context, int port, int direction, const unsigned char* bytes,
                     int length) {
    // The context is the Recorder handed to SetFrameTrace. The bytes are copied, so a report does
    // not depend on the callback's buffer afterwards.
    static_cast<Recorder*>(context)->reports.push_back(
        {port, direction, Bytes(bytes, bytes + length)});
  }
};

const Bytes kProbe = {0x04, 0xFF, 0x21, 0x19, 0x95};
const Bytes kInfoReply =
    test::reply(0x00, 0x21, 0x00, {0x03, 0x01, 0x0F, 0x02, 0x3E, 0x00, 0x1E, 0x0A, 0x01, 0, 0, 0});

class FrameTrace : public test::LinkPeerTest<> {
 protected:
  void SetUp() override {
    LinkPeerTest::SetUp();
    // The library holds a pointer to recorder_ from here on, so the member must live as long as
    // the trace can fire.
    ASSERT_EQ(SetFrameTrace(&Recorder::record, &recorder_), ResultOk);
  }
  Recorder recorder_;
};

TEST_P(FrameTrace, SeesTheExactRequestAndReply) {
  // The 18-byte reply arrives as chunks of 7 and 11 bytes, yet must be reported once, as one
  // frame.
  peer_.add_answer({{5, Bytes(kInfoReply.begin(), kInfoReply.begin() + 7)},
                    {20, Bytes(kInfoReply.begin() + 7, kInfoReply.end())}});
  ASSERT_EQ(test::read_information(port()), ResultOk);
  EXPECT_EQ(recorder_.reports, (std::vector<Report>{{port(), TraceSent, kProbe},
                                                    {port(), TraceReceived, kInfoReply}}));
}

TEST_P(FrameTrace, ReportsWhatATimedOutReceiveHadGathered) {
  const Bytes partial(kInfoReply.begin(), kInfoReply.begin() + 6);
  peer_.add_answer(partial, 5);
  peer_.add_answer(std::vector<fake::Chunk>{});  // the second request gets nothing at all
  EXPECT_EQ(test::read_information(port()), ResultCommError);
  EXPECT_EQ(test::read_information(port()), ResultCommError);
  // A timeout is reported even when nothing was gathered: the second one has an empty byte list.
  EXPECT_EQ(recorder_.reports, (std::vector<Report>{{port(), TraceSent, kProbe},
                                                    {port(), TraceTimedOut, partial},
                                                    {port(), TraceSent, kProbe},
                                                    {port(), TraceTimedOut, {}}}));
}

TEST_P(FrameTrace, NothingOnceTurnedOff) {
  peer_.add_answer(kInfoReply, 5);
  peer_.add_answer(kInfoReply, 5);
  ASSERT_EQ(test::read_information(port()), ResultOk);
  // A null callback is what turns the trace off; the context given with it does not matter.
  ASSERT_EQ(SetFrameTrace(nullptr, &recorder_), ResultOk);
  ASSERT_EQ(test::read_information(port()), ResultOk);
  // Both reports are from the first exchange, its request and its reply; the second exchange adds
  // none.
  EXPECT_EQ(recorder_.reports.size(), 2u);
}

TEST_P(FrameTrace, DirectSendsAreTracedToo) {
  Bytes frame = kProbe;
  (void)SendDataToPort(frame.data(), static_cast<unsigned>(frame.size()), port());
  // Sending alone gives one report, because no receive follows it.
  EXPECT_EQ(recorder_.reports, (std::vector<Report>{{port(), TraceSent, kProbe}}));
}

INSTANTIATE_TEST_SUITE_P(Links, FrameTrace,
                         ::testing::Values(Kind::kSerial, Kind::kTcp, Kind::kUsb),
                         [](const auto& test_info) {
                           return std::string(test::link_kind_name(test_info.param));
                         });

// An inventory whose frames outgrow the reply buffer: the trace holds what
// had come before the read that would not fit.
TEST(FrameTraceOverflow, ReportsTheBytesGatheredBeforeTheBufferRanOut) {
  // This is a plain TEST without the fixture, so it has to clear the library's state itself.
  test::reset_library();
  fake::Link& link = test::open_tcp(test::kTestTcpPort);
  Recorder recorder;
  ASSERT_EQ(SetFrameTrace(&Recorder::record, &recorder), ResultOk);
  // 250 data bytes and 6 of framing make 256, so 20 copies give 5120 bytes and 4 more give 1024.
  const Bytes more = test::reply(0x00, 0x01, 0x03, Bytes(250, 0x11));
  Bytes first;
  for (int i = 0; i < 20; ++i) first.insert(first.end(), more.begin(), more.end());  // 5120 bytes
  Bytes second;
  for (int i = 0; i < 4; ++i) second.insert(second.end(), more.begin(), more.end());  // 1024 more
  link.deliver({{5, first}, {5, second}});
  unsigned char none[2] = {0, 0};
  std::vector<unsigned char> records(6000);
  unsigned char first_byte = 0;
  int record_bytes = 0;
  int tags = 0;
  EXPECT_EQ(Inventory_G2(none, 0x04, 0, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0, records.data(),
                         &first_byte, &record_bytes, &tags, test::kTestTcpPort),
            ResultCommError);
  ASSERT_EQ(recorder.reports.size(), 2u);
  EXPECT_EQ(recorder.reports[1].direction, TraceOverflow);
  // Not a byte of the second chunk appears: the report stops at 5120, not at a buffer filled to
  // the brim.
  EXPECT_EQ(recorder.reports[1].bytes, first);
  (void)SetFrameTrace(nullptr, nullptr);
}

}  // namespace
}  // namespace quorlin

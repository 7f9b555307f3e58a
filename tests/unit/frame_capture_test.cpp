// The capture file on the fake platform: what a capture of a session holds
// (an interface per link, a packet per frame, directions, the comments of
// receives that gave up, no password byte), its owner-only file, and a disk
// that does not keep up: the exchanges go on and the losses are counted.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "frame/crc16.h"
#include "frame/pcapng.h"
#include "link/frame_capture.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/library_state.h"
#include "tests/support/read_information.h"
#include "tests/support/sim_peer.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Runs library calls over scripted peers while a frame capture is on, then parses the written file
// back and compares it with what went over the links. The fixture names the file after the running
// test, and its tear-down undoes the process-wide settings a test may have changed. A test starts
// the capture, makes its calls and stops it before read_back, because the closing statistics are
// part of what is checked. Requests and replies share one packet list, so position in that list
// tells which exchange a packet belongs to.
unsigned char kEpc[] = {0xE2, 0x00};
unsigned char kPassword[] = {0x12, 0x34, 0x56, 0x78};
unsigned char kMaskAddress[] = {0x00, 0x20};
unsigned char kMaskData[] = {0x30};

// Twelve data bytes and 6 bytes of framing make this 18 bytes long, so the 6-byte prefix used
// below is plainly a reply cut short.
const Bytes kInfoReply =
    test::reply(0x00, 0x21, 0x00, {0x03, 0x01, 0x0F, 0x02, 0x3E, 0x00, 0x1E, 0x0A, 0x01, 0, 0, 0});

class FrameCapture : public test::SerialPeerTest<test::kTestCom> {
 protected:
  void SetUp() override {
    SerialPeerTest::SetUp();
    path_ =
        std::string("capture-") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  }
  void TearDown() override {
    // The hold is lifted before the stop, so that a test that ended early does not leave the stop
    // facing a disk that takes nothing.
    fake::hold_file_writes(false);
    (void)StopFrameCapture();
    // The limit outlives a test, so the small one set by the slow-disk test must not reach the
    // next.
    set_capture_queue_limit(kCaptureQueueLimit);
  }
  // Keeps the raw bytes in file_ as well as parsing them, so that a test can search the whole file
  // afterwards. Call it after the stop, when the file is complete.
  pcapng::Capture read_back() {
    file_ = fake::file_contents(path_);
    return pcapng::read_capture(file_);
  }
  std::string path_;
  Bytes file_;
};

// True when the size bytes at needle stand as one unbroken run at any offset in the file, not just
// inside a packet.
bool holds(const Bytes& bytes, const unsigned char* needle, std::size_t size) {
  return std::search(bytes.begin(), bytes.end(), needle, needle + size) != bytes.end();
}

TEST_F(FrameCapture, HoldsEveryFrameOfASessionWithTheLinksNamed) {
  fake::Link& tcp = test::open_tcp(test::kTestTcpPort);
  fake::ScriptedPeer tcp_peer;
  tcp.set_peer(&tcp_peer);
  ASSERT_EQ(StartFrameCapture(path_.c_str()), ResultOk);
  peer_.add_answer(kInfoReply, 5);
  tcp_peer.add_answer(kInfoReply, 5);
  // The serial peer answers in the order scripted: a whole reply for its first request, then 6 of
  // 18 bytes for its second, which ends in ResultCommError.
  peer_.add_answer(Bytes(kInfoReply.begin(), kInfoReply.begin() + 6), 5);  // then silence
  ASSERT_EQ(test::read_information(test::kTestCom), ResultOk);
  ASSERT_EQ(test::read_information(test::kTestTcpPort), ResultOk);
  ASSERT_EQ(test::read_information(test::kTestCom), ResultCommError);
  ASSERT_EQ(StopFrameCapture(), ResultOk);
  EXPECT_TRUE(fake::file_private(path_));
  EXPECT_FALSE(fake::file_open(path_));

  const pcapng::Capture capture = read_back();
  EXPECT_EQ(capture.error, "");
  // Two links, and the interface of the statistics.
  ASSERT_GE(capture.interfaces.size(), 2u);
  EXPECT_EQ(capture.interfaces[0].name, "COM3");
  EXPECT_EQ(capture.interfaces[0].description, "57600 baud");
  EXPECT_EQ(capture.interfaces[1].name, "tcp:127.0.0.1:6000");
  for (const auto& i : capture.interfaces) EXPECT_EQ(i.link_type, pcapng::kLinkTypeUser0);
  ASSERT_EQ(capture.packets.size(), 6u);
  // The calls go serial, TCP, serial, and each gives a request and what came back, hence 0, 0, 1,
  // 1, 0, 0. Even positions are therefore the outbound ones.
  const std::vector<std::uint32_t> interfaces = {0, 0, 1, 1, 0, 0};
  for (std::size_t i = 0; i < capture.packets.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(capture.packets[i].interface, interfaces[i]);
    EXPECT_EQ(capture.packets[i].outbound, i % 2 == 0);
    if (i > 0) {
      // Equal times are allowed, since two frames can fall within the same microsecond.
      EXPECT_GE(capture.packets[i].time_us, capture.packets[i - 1].time_us);
    }
  }
  const auto frame = [&](std::size_t i) {
    return Bytes(capture.packets[i].frame.begin(), capture.packets[i].frame.end());
  };
  // The length byte 0x04 counts the four bytes after it: address, command and the two CRC bytes.
  EXPECT_EQ(frame(0), (Bytes{0x04, 0xFF, 0x21, 0x19, 0x95}));
  EXPECT_EQ(frame(1), kInfoReply);
  // The partial reply is kept as it came, with the reason in the packet's comment; the whole reply
  // in packet 1 has none.
  EXPECT_EQ(frame(5), Bytes(kInfoReply.begin(), kInfoReply.begin() + 6));
  EXPECT_EQ(capture.packets[5].comment, "receive timed out");
  EXPECT_EQ(capture.packets[1].comment, "");
  EXPECT_TRUE(capture.statistics.present);
  EXPECT_EQ(capture.statistics.dropped, 0u);
}

// A TCP link is named before its open's probe goes over it, and another
// link at the same index later, to another host, is another interface.
TEST_F(FrameCapture, ATcpOpensProbeIsOnItsNamedLinkAndAnotherLinkAtTheIndexIsAnother) {
  test::SimPeer reader;
  for (const char* ip : {"127.0.0.1", "127.0.0.2"})
    fake::tcp_endpoint(ip, 6001).link.set_peer(&reader);
  ASSERT_EQ(StartFrameCapture(path_.c_str()), ResultOk);
  // The index is the same 6001 each time, so a link must be closed before the next host is opened.
  // The list returns to the first host on purpose.
  for (const char* ip : {"127.0.0.1", "127.0.0.2", "127.0.0.1"}) {
    unsigned char address = 0xFF;
    int index = 0;
    ASSERT_EQ(OpenNetPort(6001, ip, &address, &index), ResultOk) << ip;
    ASSERT_EQ(index, 6001);
    ASSERT_EQ(CloseNetPort(index), ResultOk);
  }
  ASSERT_EQ(StopFrameCapture(), ResultOk);
  const pcapng::Capture capture = read_back();
  EXPECT_EQ(capture.error, "");
  // The first and third names are equal, yet the reopened link gets an interface of its own.
  ASSERT_EQ(capture.interfaces.size(), 3u);
  EXPECT_EQ(capture.interfaces[0].name, "tcp:127.0.0.1:6001");
  EXPECT_EQ(capture.interfaces[1].name, "tcp:127.0.0.2:6001");
  EXPECT_EQ(capture.interfaces[2].name, "tcp:127.0.0.1:6001");
  ASSERT_EQ(capture.packets.size(), 6u) << "each open's probe and its reply";
  for (std::size_t i = 0; i < capture.packets.size(); ++i) {
    // Two packets per open: 0 and 1 belong to interface 0, 2 and 3 to interface 1, 4 and 5 to
    // interface 2.
    EXPECT_EQ(capture.packets[i].interface, i / 2) << i;
  }
}

TEST_F(FrameCapture, HoldsNoPasswordOfLockKillOrPrivacy) {
  ASSERT_EQ(StartFrameCapture(path_.c_str()), ResultOk);
  int tag_error = 0;
  unsigned char address = 0;
  // One answer is scripted for five calls and their results are discarded: the requests are what
  // this test is about.
  const Bytes ok = test::reply(0x00, 0x05, 0x00, {});
  peer_.add_answer(ok, 5);
  (void)KillTag_G2(&address, kEpc, 1, kPassword, 0, kMaskAddress, 0, kMaskData, &tag_error,
                   test::kTestCom);
  (void)Lock_G2(&address, kEpc, 1, 0x04, 0x02, kPassword, 0, kMaskAddress, 0, kMaskData, &tag_error,
                test::kTestCom);
  (void)SetPrivacyByEPC_G2(&address, kEpc, 1, kPassword, 0, kMaskAddress, 0, kMaskData, &tag_error,
                           test::kTestCom);
  (void)SetPrivacyWithoutEPC_G2(&address, kPassword, &tag_error, test::kTestCom);
  (void)ResetPrivacy_G2(&address, kPassword, &tag_error, test::kTestCom);
  ASSERT_EQ(StopFrameCapture(), ResultOk);
  const pcapng::Capture capture = read_back();
  // Searches the raw file, so a password left in a comment or any other block would be found too.
  // It needs read_back to have filled file_.
  EXPECT_FALSE(holds(file_, kPassword, sizeof kPassword));
  std::size_t sent = 0;
  for (const auto& packet : capture.packets) {
    if (!packet.outbound) continue;
    ++sent;
    EXPECT_EQ(packet.comment, "secrets masked");
    // A CRC run over a frame that ends in its own CRC leaves 0, so the masked frame must carry a
    // CRC that fits its masked bytes.
    EXPECT_EQ(crc16(packet.frame.data(), packet.frame.size()), 0) << "still checks";
  }
  // Without this count, a capture with no outbound packets would pass the loop above unnoticed.
  EXPECT_EQ(sent, 5u);
}

TEST_F(FrameCapture, StartAndStopRefuseWhatTheyCannotDo) {
  EXPECT_EQ(StopFrameCapture(), ResultOk) << "none running";
  EXPECT_EQ(StartFrameCapture(""), ResultParameterError);
  fake::set_file_creation_fails(true);
  EXPECT_EQ(StartFrameCapture(path_.c_str()), ResultPortInvalid);
  fake::set_file_creation_fails(false);
  // Succeeding here also shows that the two refused starts left no capture running.
  ASSERT_EQ(StartFrameCapture(path_.c_str()), ResultOk);
  // The refused second start must leave the first one alone: the file read back below is the first
  // one's.
  EXPECT_EQ(StartFrameCapture("another"), ResultParameterError);
  ASSERT_EQ(StopFrameCapture(), ResultOk);
  // A capture without a frame is still a whole file.
  const pcapng::Capture capture = read_back();
  EXPECT_EQ(capture.error, "");
  EXPECT_TRUE(capture.statistics.present);
  EXPECT_TRUE(capture.packets.empty());
}

// The disk takes nothing while the session runs: every exchange still ends,
// what the queue could not hold is counted in the last block, and every
// frame is either in the file or in that count.
TEST_F(FrameCapture, ASlowDiskHoldsNoExchangeUpAndTheLossesAreCounted) {
  // Lowered before the start, so that the 80 frames of this session cannot all wait in the queue.
  set_capture_queue_limit(1000);
  ASSERT_EQ(StartFrameCapture(path_.c_str()), ResultOk);
  fake::hold_file_writes(true);
  constexpr int kExchanges = 40;
  for (int i = 0; i < kExchanges; ++i) {
    peer_.add_answer(kInfoReply, 5);
    ASSERT_EQ(test::read_information(test::kTestCom), ResultOk);
  }
  // Writes must flow again before the stop, so that the queued frames and the final count can
  // reach the file.
  fake::hold_file_writes(false);
  ASSERT_EQ(StopFrameCapture(), ResultOk);
  const pcapng::Capture capture = read_back();
  EXPECT_EQ(capture.error, "");
  EXPECT_GT(capture.statistics.dropped, 0u);
  // Forty exchanges make 80 frames; if 30 are in the file, the count has to say 50.
  EXPECT_EQ(capture.packets.size() + capture.statistics.dropped, 2u * kExchanges);
}

}  // namespace
}  // namespace quorlin

// A reader that sends by itself, against quorlin-sim: listening without a
// lost frame, replies never cut by its frames, its tag-record buffer, its
// system parameters and trigger mode.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "frame/crc16.h"
#include "tests/support/read_information.h"
#include "tests/support/sim_process.h"
#include "tools/common/active_frame.h"
#include "tools/common/frame_stream.h"

namespace {

using quorlin::test::SimProcess;
using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

constexpr unsigned char kBaud57600 = 5;
constexpr unsigned char kActive = 1;
constexpr unsigned char kAnswer = 0;
constexpr unsigned char kTrigger = 2;

// What a listen took in, by the sequence numbers.
struct Heard {
  int frames = 0;
  int lost = 0;
  std::size_t skipped = 0;
};

// ReadActiveModeData for `seconds`, reframed as the CLI does.
Heard listen(int port, double seconds) {
  Heard heard;
  quorlin::tools::FrameStream framer;
  Bytes buffer(8000);
  std::optional<std::uint16_t> last;
  const auto until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(seconds));
  while (Clock::now() < until) {
    int count = 0;
    if (ReadActiveModeData(buffer.data(), &count, port) != ResultOk) {
      usleep(1000);
      continue;
    }
    for (const Bytes& frame : framer.feed(buffer.data(), static_cast<std::size_t>(count))) {
      const auto active = quorlin::tools::decode_active_frame(frame);
      if (!active) continue;
      ++heard.frames;
      if (last)
        heard.lost += static_cast<int>(quorlin::tools::frames_lost(*last, active->sequence));
      last = active->sequence;
    }
  }
  heard.skipped = framer.skipped();
  return heard;
}

// Reads until a frame the reader sent by itself arrives: the reader is past
// its command window. False when none comes within timeout_ms.
bool await_active_frame(int port, int timeout_ms) {
  quorlin::tools::FrameStream framer;
  Bytes buffer(8000);
  const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
  while (Clock::now() < until) {
    int count = 0;
    if (ReadActiveModeData(buffer.data(), &count, port) != ResultOk) continue;
    for (const Bytes& frame : framer.feed(buffer.data(), static_cast<std::size_t>(count))) {
      if (quorlin::tools::decode_active_frame(frame)) return true;
    }
  }
  return false;
}

class ActiveE2E : public ::testing::Test {
 protected:
  void TearDown() override {
    (void)CloseComPort();
    if (tcp_ > 0) (void)CloseNetPort(tcp_);
    (void)SetComPortDevice(kCom, nullptr);
  }
  int open_serial(const SimProcess& sim) {
    EXPECT_EQ(SetComPortDevice(kCom, sim.pty().c_str()), ResultOk);
    int index = 0;
    EXPECT_EQ(OpenComPort(kCom, &address_, kBaud57600, &index), ResultOk);
    return index;
  }
  int open_tcp(const SimProcess& sim) {
    EXPECT_EQ(OpenNetPort(sim.tcp_port(), "127.0.0.1", &address_, &tcp_), ResultOk);
    return tcp_;
  }

  static constexpr int kCom = 50;
  int tcp_ = -1;
  unsigned char address_ = 0xFF;
};

TEST_F(ActiveE2E, ListenWithoutALossThenTheTagBuffer) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--pty", "--tcp", "0"}));
  for (const bool serial : {true, false}) {
    SCOPED_TRACE(serial ? "serial" : "tcp");
    const int port = serial ? open_serial(sim) : open_tcp(sim);
    ASSERT_EQ(SetInventoryInterval(&address_, 2, port), ResultOk);  // 20 ms
    ASSERT_EQ(SetWorkMode(&address_, kActive, port), ResultOk);
    const Heard heard = listen(port, 1.0);
    EXPECT_GT(heard.frames, 60);
    EXPECT_EQ(heard.lost, 0);
    EXPECT_EQ(heard.skipped, 0u);
    // Stop first: then the tag-buffer reply comes alone. The first stop
    // must take, with frames still arriving around its reply.
    ASSERT_EQ(SetWorkMode(&address_, kAnswer, port), ResultOk);
    std::vector<unsigned char> records(6000);
    int count = 0;
    ASSERT_EQ(GetTagBufferInfo(&address_, records.data(), &count, port), ResultOk);
    EXPECT_EQ(count, 3 * 24) << "one record per tag";
    ASSERT_EQ(ClearTagBuffer(&address_, port), ResultOk);
    ASSERT_EQ(GetTagBufferInfo(&address_, records.data(), &count, port), ResultOk);
    EXPECT_EQ(count, 0);
  }
}

// On a pty the send purges what waits, and the reader pauses after a
// request: commands keep working while it sends by itself.
TEST_F(ActiveE2E, CommandsStillAnswerInActiveMode) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--pty"}));
  const int port = open_serial(sim);
  ASSERT_EQ(SetInventoryInterval(&address_, 1, port), ResultOk);  // 10 ms
  ASSERT_EQ(SetWorkMode(&address_, kActive, port), ResultOk);
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(await_active_frame(port, 2000)) << i;
    EXPECT_EQ(quorlin::test::read_information(port), ResultOk) << i;
  }
  EXPECT_EQ(SetWorkMode(&address_, kAnswer, port), ResultOk);
}

int connect_loopback(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<std::uint16_t>(port));
  peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

Bytes request(std::uint8_t command, Bytes data = {}) {
  Bytes frame = {static_cast<std::uint8_t>(4 + data.size()), 0xFF, command};
  frame.resize(frame.size() + data.size() + 2);
  std::copy(data.begin(), data.end(), frame.begin() + 3);
  quorlin::store_crc(frame.data() + frame.size() - 2,
                     quorlin::crc16(frame.data(), frame.size() - 2));
  return frame;
}

// The raw stream of one connection: every frame whole, replies and active
// frames alike, while requests come in between.
TEST_F(ActiveE2E, ActiveFramesNeverCutAReply) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0", "--fault", "0x21:pieces=4,gap=5"}));
  const int fd = connect_loopback(sim.tcp_port());
  ASSERT_GE(fd, 0);
  const Bytes interval = request(0x3D, {1});
  const Bytes active = request(0x35, {kActive});
  ASSERT_EQ(write(fd, interval.data(), interval.size()), static_cast<ssize_t>(interval.size()));
  ASSERT_EQ(write(fd, active.data(), active.size()), static_cast<ssize_t>(active.size()));
  quorlin::tools::FrameStream framer;
  int replies = 0;
  int active_frames = 0;
  const Bytes information = request(0x21);
  const auto until = Clock::now() + std::chrono::milliseconds(1500);
  auto next_request = Clock::now() + std::chrono::milliseconds(400);
  while (Clock::now() < until) {
    if (Clock::now() >= next_request) {
      ASSERT_EQ(write(fd, information.data(), information.size()),
                static_cast<ssize_t>(information.size()));
      next_request += std::chrono::milliseconds(330);
    }
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, 20) <= 0) continue;
    std::uint8_t buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    for (const Bytes& frame : framer.feed(buffer, static_cast<std::size_t>(n))) {
      if (frame[2] == 0x21) ++replies;
      if (quorlin::tools::decode_active_frame(frame)) ++active_frames;
    }
  }
  close(fd);
  EXPECT_EQ(framer.skipped(), 0u) << "no frame was cut by another";
  EXPECT_GE(replies, 3);
  EXPECT_GT(active_frames, 30);
}

TEST_F(ActiveE2E, TriggerModeSendsAfterAnInput) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--pty", "--trigger-every", "400"}));
  const int port = open_serial(sim);
  ASSERT_EQ(SetTriggerTime(&address_, 0, port), ResultOk);  // one round per input
  ASSERT_EQ(SetWorkMode(&address_, kTrigger, port), ResultOk);
  const Heard heard = listen(port, 1.3);
  EXPECT_GE(heard.frames, 3 * 2);
  EXPECT_LE(heard.frames, 3 * 4);
  EXPECT_EQ(heard.lost, 0);
}

TEST_F(ActiveE2E, ShortSystemParameters) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--pty", "--short-sysparam"}));
  const int port = open_serial(sim);
  Bytes b(45, 0xEE);
  ASSERT_EQ(GetSystemParameter(&address_, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7],
                               &b[9], &b[10], &b[42], &b[43], &b[44], port),
            ResultOk);
  EXPECT_EQ(b[2], 10) << "the default interval";
  EXPECT_EQ(b[42], 0);
  EXPECT_EQ(b[43], 0xEE);
  EXPECT_EQ(b[44], 0xEE);
}

// A tag buffer larger than one reply holds, and an end frame cut after its
// Status: its CRC does not spoil the next reply on TCP.
TEST_F(ActiveE2E, TagBufferEdges) {
  SimProcess full;
  ASSERT_TRUE(full.start({"--tcp", "0", "--tag-buffer", "250"}));
  std::vector<unsigned char> records(6000);
  int count = 0;
  EXPECT_EQ(GetTagBufferInfo(&address_, records.data(), &count, open_tcp(full)), ResultCommError);
  (void)CloseNetPort(tcp_);
  tcp_ = -1;
  SimProcess cut;
  ASSERT_TRUE(cut.start({"--tcp", "0", "--tag-buffer", "2", "--fault", "0x43:cut=200"}));
  const int port = open_tcp(cut);
  ASSERT_EQ(GetTagBufferInfo(&address_, records.data(), &count, port), ResultOk);
  EXPECT_EQ(count, 2 * 24);
  EXPECT_EQ(quorlin::test::read_information(port), ResultOk);
}

}  // namespace

// USB links through the POSIX driver stand-in: against quorlin-sim, and
// against drivers that break the message contract.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "api/quorlin.h"
#include "platform/posix/usb_messages.h"
#include "tests/support/read_information.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_path.h"

namespace {

using quorlin::test::SimProcess;
using Clock = std::chrono::steady_clock;
namespace msg = quorlin::platform::usb_messages;

using quorlin::test::read_information;

// Gives each test a fresh folder as the driver directory; the sockets in it stand for readers. The
// directory setting belongs to the library and not to a test, so TearDown has to put it back.
class UsbE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string folder_template = quorlin::test::temp_template("quorlin-usb-test");
    char* folder = folder_template.data();
    ASSERT_NE(mkdtemp(folder), nullptr);
    folder_ = folder;
    ASSERT_EQ(SetUsbDriverDirectory(folder_.c_str()), ResultOk);
  }
  void TearDown() override {
    // USB indexes start at 256, as TwoReaders shows. Closing one that was never opened only yields
    // a result code, which is dropped.
    for (int index = 256; index < 260; ++index) (void)CloseUSBPort(index);
    (void)SetUsbDriverDirectory(nullptr);
    std::string command = "rm -rf " + folder_;
    (void)!system(command.c_str());
  }
  std::string folder_;
};

TEST_F(UsbE2E, LateAndLostDriverAnswers) {
  // Each fault strikes once, after letting skip requests by. The open and all three reads must
  // still succeed, so neither a late nor a lost answer may surface as a failed call.
  SimProcess sim;
  // The second write is answered after 80 ms; the fourth query never.
  ASSERT_TRUE(sim.start({"--usb", folder_, "--usb-fault", "write:late=80,skip=1,times=1",
                         "--usb-fault", "query:drop,skip=3,times=1"}));
  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(OpenUSBPort(&address, &index), ResultOk);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(read_information(index), ResultOk) << i;
}

TEST_F(UsbE2E, TwoReaders) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--usb", folder_, "--usb-count", "2"}));
  // Entries that are not sockets are passed over.
  std::ofstream(folder_ + "/0-not-a-socket") << "x";
  unsigned char address = 0xFF;
  int first = 0;
  int second = 0;
  ASSERT_EQ(OpenUSBPort(&address, &first), ResultOk);
  // The first reader is still open, so this call has to go on to the other one instead of failing
  // or sharing it.
  ASSERT_EQ(OpenUSBPort(&address, &second), ResultOk);
  EXPECT_EQ(first, 256);
  EXPECT_EQ(second, 257);
  EXPECT_EQ(read_information(first), ResultOk);
  EXPECT_EQ(read_information(second), ResultOk);
  // With both readers taken, the open fails and leaves the caller's 42 untouched.
  int third = 42;
  EXPECT_EQ(OpenUSBPort(&address, &third), ResultCommError);
  EXPECT_EQ(third, 42);
}

TEST_F(UsbE2E, NoDriverFolder) {
  // A folder that does not exist is accepted here and shows only when a port is opened. A name of
  // 200 characters is refused at once: it would not fit a Unix socket address, whose path holds
  // 108 bytes on Linux.
  ASSERT_EQ(SetUsbDriverDirectory("/nonexistent/quorlin-usb"), ResultOk);
  unsigned char address = 0xFF;
  int index = 42;
  EXPECT_EQ(OpenUSBPort(&address, &index), ResultCommError);
  EXPECT_EQ(index, 42);
  EXPECT_EQ(SetUsbDriverDirectory(std::string(200, 'x').c_str()), ResultParameterError);
}

// A driver that answers every request the same wrong way.
enum class Misbehaviour { kMoreThanAnnounced, kFewer, kWrongId, kHugeLength, kHangUp };

// Listens on a Unix socket and serves a single connection on its own thread, giving every request
// the one wrong answer chosen at construction.
class BadDriver {
 public:
  BadDriver(const std::string& path, Misbehaviour how) : how_(how) {
    listener_ = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    listen(listener_, 2);
    // The thread starts last, when the socket is already listening and the members it reads are
    // set. A client may connect as soon as the constructor returns, since the backlog holds it
    // until accept.
    thread_ = std::thread([this] { serve(); });
  }
  ~BadDriver() {
    // The shutdown wakes a thread still blocked in accept. One already serving leaves its loop
    // only when the client closes the connection, so the port must be closed before the driver is
    // destroyed, or join would wait.
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }

 private:
  void serve() {
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    std::uint8_t header[msg::kRequestHeaderSize];
    // MSG_WAITALL waits for a whole header; a closed connection gives a shorter count and ends the
    // loop.
    while (recv(fd, header, sizeof header, MSG_WAITALL) == sizeof header) {
      // The request's data must be read off even though it is not used, or the next header would
      // be read from the middle of it.
      std::vector<std::uint8_t> input(msg::get_u32(header + 8));
      if (!input.empty()) recv(fd, input.data(), input.size(), MSG_WAITALL);
      if (how_ == Misbehaviour::kHangUp) break;
      answer(fd, msg::get_u32(header));
    }
    close(fd);
  }
  void answer(int fd, std::uint32_t id) {
    std::uint8_t reply[msg::kAnswerHeaderSize + 8] = {};
    msg::put_u32(reply, how_ == Misbehaviour::kWrongId ? id + 100 : id);
    // A proper answer announces 4 bytes and sends 4 after the header. kMoreThanAnnounced sends 8,
    // kFewer sends 2, and kHugeLength sends 4 but announces 0x7FFFFFFF. With kWrongId, request 7
    // is answered as 107.
    std::uint32_t announced = 4;
    std::size_t sent = msg::kAnswerHeaderSize + 4;
    if (how_ == Misbehaviour::kMoreThanAnnounced) sent += 4;
    if (how_ == Misbehaviour::kFewer) sent -= 2;
    if (how_ == Misbehaviour::kHugeLength) announced = 0x7FFFFFFF;
    msg::put_u32(reply + 8, announced);
    send(fd, reply, sent, MSG_NOSIGNAL);
  }
  Misbehaviour how_;
  int listener_ = -1;
  std::thread thread_;
};

TEST_F(UsbE2E, DriversThatBreakTheContractGiveResultCodes) {
  struct Case {
    const char* name;
    Misbehaviour how;
    int send_result;  // 0: any failure
  };
  for (const Case& c : {Case{"more than announced", Misbehaviour::kMoreThanAnnounced, 0},
                        Case{"fewer than announced", Misbehaviour::kFewer, -1},
                        Case{"wrong request id", Misbehaviour::kWrongId, -1},
                        Case{"huge length", Misbehaviour::kHugeLength, -3},
                        Case{"hangs up", Misbehaviour::kHangUp, -3}}) {
    SCOPED_TRACE(c.name);
    const std::string path = folder_ + "/reader";
    BadDriver driver(path, c.how);
    int slot = 0;
    ASSERT_EQ(OpenUSB(&slot), ResultOk);
    // Slot 1 is the port addressed as 256 below. Getting it in every round also proves that the
    // round before gave it back.
    ASSERT_EQ(slot, 1);
    unsigned char frame[5] = {0x04, 0x00, 0x21, 0xD9, 0x6A};
    const int sent = SendDataToPort(frame, sizeof frame, 256);
    if (c.send_result == 0) {
      EXPECT_TRUE(sent == -1 || sent == -2 || sent == -3) << sent;
    } else {
      EXPECT_EQ(sent, c.send_result);
    }
    std::vector<unsigned char> buffer(6000);
    int length = 0;
    const auto start = Clock::now();
    EXPECT_EQ(GetDataFromPort(buffer.data(), &length, 256), ResultCommError);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3000));
    EXPECT_EQ(CloseUSBPort(256), ResultOk) << "the slot is freed whatever the driver did";
    // Closing a Unix socket leaves its file behind, and the next round's bind to the same path
    // would fail on it.
    unlink(path.c_str());
  }
}

}  // namespace

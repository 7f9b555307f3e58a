// Opens against real parts: why an open failed, through the POSIX platform;
// readers that share one port number on two loopback addresses; and a host
// that does not answer, which stalls no open on another link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "api/quorlin.h"
#include "tests/support/sim_process.h"

namespace {

using quorlin::test::SimProcess;
using Clock = std::chrono::steady_clock;

constexpr int kCom = 9;

// Creates a fresh directory under TMPDIR, or under /tmp if that is unset or empty. Returns an
// empty string on failure, which the caller has to check.
std::string temp_folder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/quorlin-open-e2e.XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) return {};
  return pattern;
}

// A loopback listener; with backlog 0 and one connection queued that is
// never accepted, every further connect to it stays unanswered.
struct Listener {
  int fd = -1;
  int port = 0;
  int queued = -1;
  // port stays 0 unless the whole setup succeeds, so callers can test it. Binding with port 0 lets
  // the kernel choose a free one, and getsockname writes the choice into address, which the
  // choking connect then reuses.
  explicit Listener(bool choke) {
    fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, 0) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      return;
    }
    port = ntohs(address.sin_port);
    if (!choke) return;
    queued = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(queued, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) port = 0;
  }
  ~Listener() {
    if (queued >= 0) close(queued);
    if (fd >= 0) close(fd);
  }
};

// A loopback port number that nothing listens on.
int closed_port() {
  // The port is copied into the return value before the listener is destroyed, so by the time the
  // caller has the number its socket is closed and a connect is refused.
  const Listener listener(false);
  return listener.port;
}

// On success the link stays open, and the caller must close it, using the port number as the
// index.
int open_tcp(int port, const char* ip) {
  unsigned char address = 0xFF;
  int index = 0;
  return OpenNetPort(port, ip, &address, &index);
}

int open_serial_at(const std::string& path) {
  // Here -1 means that the device could not be assigned, so the open was not tried.
  if (SetComPortDevice(kCom, path.c_str()) != ResultOk) return -1;
  unsigned char address = 0xFF;
  int index = 0;
  const int result = OpenComPort(kCom, &address, 5, &index);
  (void)CloseSpecComPort(kCom);
  (void)SetComPortDevice(kCom, nullptr);
  return result;
}

int open_usb_in(const std::string& folder) {
  if (SetUsbDriverDirectory(folder.c_str()) != ResultOk) return -1;
  unsigned char address = 0xFF;
  int index = 0;
  // The result is saved before the driver directory is reset. The caller asks GetLastOpenError
  // only after that, so the test also relies on the cleanup keeping the open's error.
  const int result = OpenUSBPort(&address, &index);
  (void)SetUsbDriverDirectory(nullptr);
  return result;
}

TEST(OpenErrorE2E, EachCauseThroughTheSystem) {
  const std::string folder = temp_folder();
  ASSERT_FALSE(folder.empty());
  const std::string denied = folder + "/denied";
  // Mode 0 grants no access to anyone, so opening the file fails with EACCES, except for root.
  close(creat(denied.c_str(), 0));
  // A pty whose far side nobody serves: a serial reader that stays silent.
  int master = -1;
  int slave = -1;
  char slave_path[128] = {};
  ASSERT_EQ(openpty(&master, &slave, slave_path, nullptr, nullptr), 0);
  // Only the path is needed from this end, since the library opens it again. master must stay open
  // until the cases have run, or the pty would go away.
  close(slave);
  // The kernel completes the handshake for a listening socket even if nobody accepts, so the
  // connect succeeds and only the reader's answer is missing.
  const Listener silent(false);
  struct Case {
    const char* name;
    std::function<int()> open;
    int system_error;
    bool needs_non_root;
  };
  // A system_error of 0 marks the cases where the link opened but stayed silent. For USB, a
  // missing directory gives ENOENT, while an existing one without a reader gives ENODEV. Names
  // under .invalid are reserved and do not resolve.
  const Case cases[] = {
      {"missing device", [] { return open_serial_at("/nonexistent/quorlin-port"); }, ENOENT, false},
      {"permission denied", [&] { return open_serial_at(denied); }, EACCES, true},
      {"silent serial reader", [&] { return open_serial_at(slave_path); }, 0, false},
      {"refused connection", [] { return open_tcp(closed_port(), "127.0.0.1"); }, ECONNREFUSED,
       false},
      {"host that does not resolve", [] { return open_tcp(closed_port(), "reader.invalid"); },
       EINVAL, false},
      {"silent TCP reader", [&] { return open_tcp(silent.port, "127.0.0.1"); }, 0, false},
      {"no USB driver", [] { return open_usb_in("/nonexistent/quorlin-usb"); }, ENOENT, false},
      {"no USB reader", [&] { return open_usb_in(folder); }, ENODEV, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needs_non_root && geteuid() == 0) continue;  // root opens it anyway
    EXPECT_EQ(c.open(), ResultCommError);
    // Starting at -1 makes sure that an expected 0 was really written by the call.
    int system_error = -1;
    char text[256] = {};
    // The return value repeats the failed open's result, so ResultCommError is the right answer
    // here and the outputs are filled in as well.
    EXPECT_EQ(GetLastOpenError(&system_error, text, sizeof text), ResultCommError);
    EXPECT_EQ(system_error, c.system_error);
    EXPECT_STREQ(text, c.system_error != 0 ? std::strerror(c.system_error)
                                           : "the link opened but no reader answered");
  }
  close(master);
  // rmdir removes only an empty directory, so the file goes first.
  unlink(denied.c_str());
  rmdir(folder.c_str());
}

// Two readers that both keep one port number, at 127.0.0.1 and 127.0.0.2:
// both open at once, each index reaches its own reader.
TEST(FleetE2E, TwoReadersAtOnePortNumber) {
  SimProcess first;
  ASSERT_TRUE(first.start({"--tcp", "0", "--tags", "3"}));
  const int port = first.tcp_port();
  SimProcess second;
  // The second simulator takes the port that the first one got, so the first must already be
  // running. Different tag counts and addresses tell the two apart.
  ASSERT_TRUE(second.start(
      {"--tcp", std::to_string(port), "--tcp-host", "127.0.0.2", "--tags", "5", "--address", "7"}));
  unsigned char address = 0xFF;
  int first_index = 0;
  int second_index = 0;
  ASSERT_EQ(OpenNetPort(port, "127.0.0.1", &address, &first_index), ResultOk);
  EXPECT_EQ(first_index, port);
  EXPECT_EQ(address, 0);
  address = 0xFF;
  ASSERT_EQ(OpenNetPort(port, "127.0.0.2", &address, &second_index), ResultOk);
  // The first reader's index is its port number. That number is now taken, so the second gets
  // 65536, one above the highest TCP port, where it cannot clash with a port number.
  EXPECT_EQ(second_index, 65536);
  EXPECT_EQ(address, 7);
  EXPECT_EQ(open_tcp(port, "127.0.0.2"), ResultPortOpened) << "the same reader twice";
  // A count of 3 or 5 tags proves which simulator answered on that index.
  for (const auto& [index, tags] : {std::pair{first_index, 3}, std::pair{second_index, 5}}) {
    SCOPED_TRACE(index);
    unsigned char reader = 0xFF;
    unsigned char none[2] = {};
    std::vector<unsigned char> records(6000);
    unsigned char first_antenna = 0;
    int bytes = 0;
    int count = 0;
    EXPECT_EQ(Inventory_G2(&reader, 4, 0, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0, records.data(),
                           &first_antenna, &bytes, &count, index),
              1);
    EXPECT_EQ(count, tags);
    std::vector<unsigned char> data(8000);
    int got = 0;
    // Only the index is under test: any result will do except the one that calls the port invalid.
    EXPECT_NE(ReadActiveModeData(data.data(), &got, index), ResultPortInvalid);
  }
  EXPECT_EQ(CloseNetPort(second_index), ResultOk);
  EXPECT_EQ(CloseNetPort(first_index), ResultOk);
}

// While one thread waits for a host that does not answer, opens, closes and
// settings on other links go on.
TEST(OpenBlockingE2E, AHostThatDoesNotAnswerStallsNoOtherOpen) {
  const Listener choked(true);
  ASSERT_NE(choked.port, 0);
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0"}));
  // The two flags are atomic because both threads use them while running. The plain hung_
  // variables are written by the thread and read only after join.
  std::atomic<bool> waiting{false};
  std::atomic<bool> done{false};
  int hung_result = -1;
  int hung_error = -1;
  double hung_ms = 0;
  std::thread hung([&] {
    const auto start = Clock::now();
    waiting = true;
    // The main thread's opens succeed while this one is pending, yet the error read afterwards in
    // this thread must still be the ETIMEDOUT of its own open.
    hung_result = OpenNet(choked.port, "127.0.0.1");
    hung_ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    (void)GetLastOpenError(&hung_error, nullptr, 0);
    done = true;
  });
  while (!waiting) std::this_thread::yield();
  double longest_ms = 0;
  int rounds = 0;
  // Each round opens, changes a setting and closes, and is timed as a whole, so a stall in any of
  // the three calls shows in longest_ms.
  while (!done) {
    const auto start = Clock::now();
    EXPECT_EQ(open_tcp(sim.tcp_port(), "127.0.0.1"), ResultOk);
    EXPECT_EQ(SetComPortDevice(kCom, "/dev/null"), ResultOk);
    EXPECT_EQ(CloseNetPort(sim.tcp_port()), ResultOk);
    const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    longest_ms = std::max(longest_ms, took);
    ++rounds;
  }
  hung.join();
  (void)SetComPortDevice(kCom, nullptr);
  EXPECT_EQ(hung_result, ResultCommError);
  EXPECT_EQ(hung_error, ETIMEDOUT);
  // At least a second of waiting proves that the connect really hung. A round blocked behind it
  // from early on would take about as long, well over the 500 ms limit, and more than one round
  // shows that work went on meanwhile.
  EXPECT_GE(hung_ms, 1000.0);
  EXPECT_GT(rounds, 1);
  EXPECT_LT(longest_ms, 500.0) << "an open waited for the unanswered connect";
}

}  // namespace

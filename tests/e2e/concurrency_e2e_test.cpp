// Calls from several threads against simulated readers over loopback TCP:
// exact results, parallel across ports, serialized on one port; and links
// whose peer has gone, which must not burn a CPU while the receive waits.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "api/quorlin.h"
#include "tests/support/emulator.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_path.h"

namespace {

using quorlin::test::SimProcess;
using Clock = std::chrono::steady_clock;

constexpr int kCallsPerThread = 15;
// Each simulated reader waits this long before it answers an inventory.
constexpr int kReplyDelayMs = 20;

// One inventory; its tag count, or -1 when it did not complete.
int inventory_count(int port) {
  unsigned char address = 0xFF;
  unsigned char none[2] = {};
  std::vector<unsigned char> records(6000);
  unsigned char first = 0;
  int bytes = 0;
  int tags = 0;
  const int result = Inventory_G2(&address, 4, 0, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0,
                                  records.data(), &first, &bytes, &tags, port);
  return result == 1 ? tags : -1;
}

struct Reader {
  SimProcess sim;
  int port = 0;
  int tags = 0;
};

bool start_reader(Reader& reader, int tags) {
  reader.tags = tags;
  if (!reader.sim.start({"--tcp", "0", "--tags", std::to_string(tags), "--fault",
                         "0x01:delay=" + std::to_string(kReplyDelayMs)})) {
    return false;
  }
  reader.port = reader.sim.tcp_port();
  unsigned char address = 0xFF;
  int index = 0;
  return OpenNetPort(reader.port, "127.0.0.1", &address, &index) == ResultOk;
}

// Runs kCallsPerThread inventories on each reader given, one thread per
// entry; the number of calls whose count was not the reader's, and the time.
int run_threads(const std::vector<Reader*>& per_thread, std::chrono::milliseconds* took) {
  std::atomic<int> wrong{0};
  const auto start = Clock::now();
  std::vector<std::thread> threads;
  for (Reader* reader : per_thread) {
    threads.emplace_back([reader, &wrong] {
      for (int call = 0; call < kCallsPerThread; ++call) {
        if (inventory_count(reader->port) != reader->tags) ++wrong;
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  *took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  return wrong;
}

class Concurrency : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(start_reader(a_, 3));
    ASSERT_TRUE(start_reader(b_, 5));
  }
  void TearDown() override {
    (void)CloseNetPort(a_.port);
    (void)CloseNetPort(b_.port);
  }
  Reader a_;
  Reader b_;
};

TEST_F(Concurrency, ThreadsOnPorts) {
  // One thread's calls alone take at least this long.
  constexpr auto serial_floor = std::chrono::milliseconds(kCallsPerThread * kReplyDelayMs);
  struct Case {
    const char* name;
    std::vector<Reader*> threads;
    bool in_parallel;
  };
  for (const Case& c : {Case{"two_threads_two_ports", {&a_, &b_}, true},
                        Case{"two_threads_one_port", {&a_, &a_}, false}}) {
    SCOPED_TRACE(c.name);
    std::chrono::milliseconds took{};
    EXPECT_EQ(run_threads(c.threads, &took), 0);
    if (c.in_parallel) {
      EXPECT_LT(took, serial_floor * 2 * 3 / 4);
    } else {
      EXPECT_GE(took, serial_floor * 2);
    }
  }
}

TEST_F(Concurrency, OpensAndClosesRaceExchangesOnOtherPorts) {
  std::atomic<int> failed_opens{0};
  std::thread opener([&] {
    for (int round = 0; round < 10; ++round) {
      (void)CloseNetPort(b_.port);
      unsigned char address = 0xFF;
      int index = 0;
      if (OpenNetPort(b_.port, "127.0.0.1", &address, &index) != ResultOk) ++failed_opens;
    }
  });
  std::chrono::milliseconds took{};
  EXPECT_EQ(run_threads({&a_}, &took), 0);
  opener.join();
  EXPECT_EQ(failed_opens, 0);
  EXPECT_EQ(inventory_count(b_.port), b_.tags);
}

// Four threads on one link take turns: by the time the first has made all
// its calls, every other has made all but a call or two, where a lock that
// the releasing thread can take again at once lets one thread run ahead.
TEST_F(Concurrency, ThreadsOnOneLinkTakeTurns) {
  constexpr int kThreads = 4;
  constexpr int kCalls = 10;
  std::atomic<int> wrong{0};
  std::atomic<bool> first_done{false};
  std::vector<std::atomic<int>> made(kThreads);
  std::vector<int> made_when_first_done(kThreads, -1);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int call = 0; call < kCalls; ++call) {
        if (inventory_count(a_.port) != a_.tags) ++wrong;
        ++made[static_cast<std::size_t>(t)];
      }
      if (!first_done.exchange(true)) {
        for (int other = 0; other < kThreads; ++other) {
          made_when_first_done[static_cast<std::size_t>(other)] =
              made[static_cast<std::size_t>(other)];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(wrong, 0);
  for (int t = 0; t < kThreads; ++t) {
    EXPECT_GE(made_when_first_done[static_cast<std::size_t>(t)], kCalls - 2) << "thread " << t;
  }
}

// CPU time of this thread, in ms.
double thread_cpu_ms() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_usec) / 1000.0;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// A link whose reader has gone, or is there and says nothing: the receive
// still takes its time limit, but waits through it instead of spinning (a
// USB driver, which can only be asked what it holds, is asked at a pace).
void receive_waits_quietly(bool reader_gone, double most_cpu_share) {
  std::string folder_template = quorlin::test::temp_template("quorlin-dead-usb");
  char* folder = folder_template.data();
  ASSERT_NE(mkdtemp(folder), nullptr);
  ASSERT_EQ(SetUsbDriverDirectory(folder), ResultOk);
  struct Case {
    const char* name;
    std::vector<std::string> args;
  };
  for (const Case& c :
       {Case{"tcp", {"--tcp", "0"}}, Case{"pty", {"--pty"}}, Case{"usb", {"--usb", folder}}}) {
    SCOPED_TRACE(c.name);
    SimProcess sim;
    ASSERT_TRUE(sim.start(c.args));
    unsigned char address = 0xFF;
    int index = 0;
    if (!sim.pty().empty()) {
      ASSERT_EQ(SetComPortDevice(9, sim.pty().c_str()), ResultOk);
      ASSERT_EQ(OpenComPort(9, &address, 5, &index), ResultOk);
    } else if (sim.tcp_port() > 0) {
      ASSERT_EQ(OpenNetPort(sim.tcp_port(), "127.0.0.1", &address, &index), ResultOk);
    } else {
      ASSERT_EQ(OpenUSBPort(&address, &index), ResultOk);
    }
    if (reader_gone) sim.stop();
    std::vector<unsigned char> buffer(6000);
    int length = 0;
    const double cpu_before = thread_cpu_ms();
    const auto start = Clock::now();
    EXPECT_EQ(GetDataFromPort(buffer.data(), &length, index), ResultCommError);
    const double wall = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const double cpu = thread_cpu_ms() - cpu_before;
    EXPECT_GE(wall, 1000.0);
    // Under qemu-user or a sanitizer each wake-up costs several times its
    // native CPU; a spinning receive would still take the whole second.
    const double share =
        quorlin::test::emulated() || kSanitized ? 4 * most_cpu_share : most_cpu_share;
    EXPECT_LT(cpu, share * wall) << cpu << " ms of CPU in " << wall << " ms";
    (void)CloseSpecComPort(9);
    (void)SetComPortDevice(9, nullptr);
    (void)CloseNetPort(index);
    (void)CloseUSBPort(index);
  }
  (void)SetUsbDriverDirectory(nullptr);
  rmdir(folder);
}

TEST(DeadLinks, ReceiveOnALinkWhosePeerHasGoneBurnsNoCpu) {
  receive_waits_quietly(true, 0.15);
}

TEST(SilentLinks, ReceiveFromALiveReaderThatSaysNothingBurnsNoCpu) {
  receive_waits_quietly(false, 0.05);
}

}  // namespace

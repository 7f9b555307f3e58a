// The real library over loopback TCP, against quorlin-sim and bare sockets.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "api/quorlin.h"
#include "tests/support/read_information.h"
#include "tests/support/sim_process.h"

namespace {

using quorlin::test::SimProcess;
using Clock = std::chrono::steady_clock;

// A socket on 127.0.0.1 at an automatic port; listening or not.
struct LoopbackSocket {
  int fd = -1;
  int port = 0;
  // The port in the zeroed address is 0, which makes bind pick a free one; getsockname then reads
  // back which. With listening set, the kernel completes connections from the backlog although
  // nothing here calls accept.
  explicit LoopbackSocket(bool listening) {
    fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t size = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
    port = ntohs(address.sin_port);
    if (listening) listen(fd, 4);
  }
  ~LoopbackSocket() { close(fd); }
};

// The port argument is the index that an open returned, not a TCP port number.
int read_information(unsigned char* address, int port) {
  return quorlin::test::Information().read(address, port);
}

TEST(TcpE2E, NothingListeningFailsQuicklyAndCleanly) {
  int port = 0;
  {
    // The inner scope closes the socket before the open below, while the number lives on in port.
    LoopbackSocket closed(false);  // bound, then closed: nothing listens there
    port = closed.port;
  }
  unsigned char address = 0xFF;
  int index = 0;
  const auto start = Clock::now();
  EXPECT_EQ(OpenNetPort(port, "127.0.0.1", &address, &index), ResultCommError);
  EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1500));
  // A failed network open overwrites index: it went in as 0 and must come out as -1.
  EXPECT_EQ(index, -1);
  EXPECT_EQ(OpenNetPort(port, "127.0.0.1", &address, &index), ResultCommError);
}

TEST(TcpE2E, ListenerThatNeverAnswersFailsTheProbe) {
  // Connecting succeeds here, so the open can fail only in waiting for an answer. The lower bound
  // of 1000 ms shows that it did wait, and address must keep its 0xFF.
  LoopbackSocket silent(true);
  unsigned char address = 0xFF;
  int index = 0;
  const auto start = Clock::now();
  EXPECT_EQ(OpenNetPort(silent.port, "127.0.0.1", &address, &index), ResultCommError);
  const auto took = Clock::now() - start;
  EXPECT_GE(took, std::chrono::milliseconds(1000));
  EXPECT_LT(took, std::chrono::milliseconds(3000));
  EXPECT_EQ(index, -1);
  EXPECT_EQ(address, 0xFF);
}

TEST(TcpE2E, DeadPeerGivesCommErrorAndNoSignal) {
  // Default SIGPIPE handling would end this process on a write to a dead peer.
  ASSERT_NE(std::signal(SIGPIPE, SIG_DFL), SIG_ERR);
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0"}));
  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(OpenNetPort(sim.tcp_port(), "127.0.0.1", &address, &index), ResultOk);
  sim.stop();
  // Two rounds, because the first write to a closed TCP peer can still succeed and merely draw a
  // reset; it is a later write that raises SIGPIPE. Each round has its own time limit.
  for (int i = 0; i < 2; ++i) {
    const auto start = Clock::now();
    EXPECT_EQ(read_information(&address, index), ResultCommError);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(3100));
  }
  EXPECT_EQ(CloseNetPort(index), ResultOk);
}

}  // namespace

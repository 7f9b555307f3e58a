// Opening and closing TCP links: the state machine and its failures.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "api/quorlin.h"
#include "link/port_table.h"
#include "tests/support/library_state.h"
#include "tests/support/sim_peer.h"

namespace quorlin {
namespace {

constexpr const char* kIp = "127.0.0.1";

class TcpLink : public test::LibraryTest {
 protected:
  // The fixture's one reader_ stands behind each endpoint set up here, so tests tell links apart
  // by what the endpoint recorded, not by the reader. An endpoint fetched without this call has no
  // peer, and a probe sent to it gets no answer.
  fake::TcpEndpoint& reader_at(const char* ip, int port) {
    fake::TcpEndpoint& endpoint = fake::tcp_endpoint(ip, static_cast<std::uint16_t>(port));
    endpoint.link.set_peer(&reader_);
    return endpoint;
  }
  // Reads the library's own socket table, so a test sees the link's state whatever the API calls
  // returned. The table is indexed by link index, further indexes such as 65536 included; the
  // value is not checked against the table's size here.
  bool connected(int port) {
    return Module.PortTable.socket[static_cast<std::size_t>(port)] != platform::kInvalidSocket;
  }
  test::SimPeer reader_;
};

TEST_F(TcpLink, OpenProbesOnceAndClosesCleanly) {
  reader_at(kIp, 6000);
  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(OpenNetPort(6000, kIp, &address, &index), ResultOk);
  EXPECT_EQ(index, 6000);
  EXPECT_EQ(address, 0x00);
  EXPECT_EQ(fake::socket_library_references(), 1);
  EXPECT_EQ(CloseNetPort(6000), ResultOk);
  EXPECT_FALSE(connected(6000));
  EXPECT_EQ(fake::socket_library_references(), 0);
  EXPECT_EQ(CloseNetPort(6000), ResultOk) << "a second close does nothing";
}

TEST_F(TcpLink, PortNumbersOutsideTheRangeAreRefusedUntouched) {
  // 65536 is refused as a port number although CloseNetPort accepts it below: indexes run on past
  // the port range, port numbers do not.
  for (const int port : {1023, 65536, 66559, 0, -1}) {
    unsigned char address = 0xFF;
    // 42 marks the output. A refused port number must leave it as it was, whereas a failed
    // connection sets it to -1 (see OpenFailures).
    int index = 42;
    EXPECT_EQ(OpenNetPort(port, kIp, &address, &index), ResultPortInvalid) << port;
    EXPECT_EQ(index, 42);
    EXPECT_EQ(OpenNet(port, kIp), ResultPortInvalid) << port;
  }
  for (const int index : {1023, 66560, 0, -1}) {
    EXPECT_EQ(CloseNetPort(index), ResultPortInvalid) << index;
  }
  EXPECT_EQ(CloseNetPort(65536), ResultOk) << "a further index, not open";
  EXPECT_EQ(OpenNet(80, kIp), ResultPortInvalid);
}

// Readers that all keep the factory port: the first link to a port number
// gets the port number as its index, a link to another host on that port
// the next free further index; the same host and port twice is refused.
TEST_F(TcpLink, ReadersAtOnePortNumberGetAnIndexEach) {
  struct Step {
    const char* action;  // "open" or "close"
    const char* ip;
    int index;  // the index given, or the index closed
    int result;
  };
  reader_at(kIp, 6000);
  reader_at("127.0.0.2", 6000);
  reader_at("127.0.0.3", 6000);
  reader_at("127.0.0.2", 6001);
  for (const Step& s : {
           Step{"open", kIp, 6000, ResultOk},
           Step{"open", "127.0.0.2", 65536, ResultOk},
           Step{"open", kIp, 42, ResultPortOpened},
           Step{"open", "127.0.0.2", 42, ResultPortOpened},
           Step{"open", "127.0.0.3", 65537, ResultOk},
           Step{"close", nullptr, 65536, ResultOk},
           Step{"open", "127.0.0.2", 65536, ResultOk},
           Step{"close", nullptr, 6000, ResultOk},
           Step{"open", "127.0.0.2", 42, ResultPortOpened},
           Step{"open", kIp, 6000, ResultOk},
       }) {
    SCOPED_TRACE(std::string(s.action) + " " + (s.ip ? s.ip : "") + " " + std::to_string(s.index));
    if (std::string(s.action) == "close") {
      EXPECT_EQ(CloseNetPort(s.index), s.result);
      EXPECT_FALSE(connected(s.index));
      continue;
    }
    unsigned char address = 0xFF;
    int index = 42;
    EXPECT_EQ(OpenNetPort(6000, s.ip, &address, &index), s.result);
    EXPECT_EQ(index, s.index);
  }
  // Each index reaches its own reader: what is sent on one goes to it only.
  const std::uint16_t port = 6000;
  for (const auto& [index, ip] : std::vector<std::pair<int, const char*>>{
           {6000, kIp}, {65536, "127.0.0.2"}, {65537, "127.0.0.3"}}) {
    // Counting the endpoint's bytes before and after shows that exactly this 5-byte frame reached
    // the host belonging to the index. GetCRC fills the last two bytes from the first three.
    const std::size_t before = fake::tcp_endpoint(ip, port).link.written().size();
    unsigned char frame[5] = {0x04, 0x00, 0x21, 0x00, 0x00};
    GetCRC(frame, 3);
    EXPECT_EQ(SendDataToPort(frame, 5, index), ResultOk) << index;
    EXPECT_EQ(fake::tcp_endpoint(ip, port).link.written().size(), before + 5) << index;
  }
  unsigned char address = 0xFF;
  int index = 0;
  EXPECT_EQ(OpenNetPort(6001, "127.0.0.2", &address, &index), ResultOk);
  EXPECT_EQ(index, 6001) << "another port number: its own index";
  // Three links at port 6000 and one at 6001 hold one reference each.
  EXPECT_EQ(fake::socket_library_references(), 4);
  for (const int open : {6000, 65536, 65537, 6001}) EXPECT_EQ(CloseNetPort(open), ResultOk);
  EXPECT_EQ(fake::socket_library_references(), 0);
}

TEST_F(TcpLink, EveryFurtherIndexTakenIsRefused) {
  unsigned char address = 0xFF;
  int index = 0;
  reader_at(kIp, 6000);
  ASSERT_EQ(OpenNetPort(6000, kIp, &address, &index), ResultOk);
  for (int n = 0; n <= kLastFurtherTcpIndex - kFirstFurtherTcpIndex; ++n) {
    const std::string ip = "127.1." + std::to_string(n / 256) + "." + std::to_string(n % 256);
    reader_at(ip.c_str(), 6000);
    ASSERT_EQ(OpenNetPort(6000, ip.c_str(), &address, &index), ResultOk) << ip;
    ASSERT_EQ(index, kFirstFurtherTcpIndex + n);
  }
  reader_at("127.2.0.0", 6000);
  index = 42;
  EXPECT_EQ(OpenNetPort(6000, "127.2.0.0", &address, &index), ResultPortOpened);
  EXPECT_EQ(index, 42);
}

TEST_F(TcpLink, OpenFailures) {
  struct Case {
    const char* name;
    fake::Listener listener;
    bool reader;
    bool socket_fails;
    const char* ip;
    std::uint64_t min_ms;
    std::uint64_t max_ms;
  };
  for (const Case& c : {
           Case{"nothing listens", fake::Listener::kRefuses, false, false, kIp, 0, 1000},
           Case{"never connects", fake::Listener::kNeverCompletes, false, false, kIp, 1000, 1000},
           Case{"accepts, never answers", fake::Listener::kAccepts, false, false, kIp, 1000, 2000},
           Case{"no socket", fake::Listener::kAccepts, true, true, kIp, 0, 0},
           Case{"host name", fake::Listener::kAccepts, true, false, "localhost", 0, 1000},
           Case{"no address", fake::Listener::kAccepts, true, false, nullptr, 0, 0},
       }) {
    SCOPED_TRACE(c.name);
    // The time bounds below are absolute and some rows allow 0 ms, so each case has to start with
    // the library and the fake clock reset.
    test::reset_library();
    // Rows with reader set have a peer that could answer, so their failure comes from the socket
    // or from the ip argument and not from a silent link.
    fake::TcpEndpoint& endpoint = c.reader ? reader_at(kIp, 7000) : fake::tcp_endpoint(kIp, 7000);
    endpoint.listener = c.listener;
    fake::set_socket_creation_fails(c.socket_fails);
    unsigned char address = 0xFF;
    int index = 0;
    EXPECT_EQ(OpenNetPort(7000, c.ip, &address, &index), ResultCommError);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(address, 0xFF);
    EXPECT_FALSE(connected(7000));
    EXPECT_EQ(fake::socket_library_references(), 0);
    EXPECT_GE(fake::elapsed_ms(), c.min_ms);
    EXPECT_LE(fake::elapsed_ms(), c.max_ms);
    // The next attempt starts clean.
    fake::set_socket_creation_fails(false);
    // Tries the port number that has just failed, so a table entry left behind by the failure
    // would show here.
    reader_at(kIp, 7000).listener = fake::Listener::kAccepts;
    EXPECT_EQ(OpenNetPort(7000, kIp, &address, &index), ResultOk);
  }
}

TEST_F(TcpLink, OpenNetAloneLeavesAnUnflaggedConnection) {
  reader_at(kIp, 6100);
  ASSERT_EQ(OpenNet(6100, kIp), ResultOk);
  // OpenNet stores a socket without the open flag, so this close reports ResultOk and leaves the
  // socket in the table.
  EXPECT_EQ(CloseNetPort(6100), ResultOk);
  EXPECT_TRUE(connected(6100)) << "CloseNetPort goes by the flag";
  // A later open replaces the connection and gives its reference back.
  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(OpenNetPort(6100, kIp, &address, &index), ResultOk);
  EXPECT_EQ(fake::tcp_endpoint(kIp, 6100).closes, 1);
  EXPECT_EQ(fake::socket_library_references(), 1);
}

}  // namespace
}  // namespace quorlin

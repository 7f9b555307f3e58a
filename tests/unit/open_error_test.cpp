// GetLastOpenError: each cause of a failed open, as the OS error of the
// step that failed or 0 when the link opened and no reader answered.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "api/quorlin.h"
#include "tests/support/library_state.h"
#include "tests/support/sim_peer.h"

namespace quorlin {
namespace {

using OpenError = test::LibraryTest;

// The address and index that the open may fill are locals and are dropped: the tests judge an open
// by its result and by GetLastOpenError alone.
int open_serial(int com) {
  unsigned char address = 0xFF;
  int index = 0;
  return OpenComPort(com, &address, 5, &index);
}
int open_tcp(const char* ip) {
  // Port 7000 has to match the port in the tests' fake::tcp_endpoint calls, or the endpoint a case
  // sets up is not the one opened here.
  unsigned char address = 0xFF;
  int index = 0;
  return OpenNetPort(7000, ip, &address, &index);
}
int open_usb() {
  unsigned char address = 0xFF;
  int index = 0;
  return OpenUSBPort(&address, &index);
}

TEST_F(OpenError, EachCauseOfAFailedOpen) {
  struct Case {
    const char* name;
    // Runs inside the loop, after the reset, so that the fake devices it prepares are still there
    // when it opens.
    std::function<int()> open;  // sets up the world, then opens
    int result;
    int system_error;
    const char* text;
  };
  const Case cases[] = {
      {"missing serial device", [] { return open_serial(5); }, ResultCommError, ENOENT,
       "No such file or directory"},
      {"serial permission denied",
       [] {
         fake::SerialDevice& device = fake::serial_device(5);
         device.open_failures = -1;
         device.open_error = EACCES;
         return open_serial(5);
       },
       ResultCommError, EACCES, "Permission denied"},
      {"silent serial reader",
       [] {
         (void)fake::serial_device(5);
         // Called for its effect alone: naming the device makes it exist, which turns the ENOENT
         // of the first case into a link that opens. No peer is set on it, so no reply comes and
         // the system error is 0.
         return open_serial(5);
       },
       ResultCommError, 0, "the link opened but no reader answered"},
      {"refused connection",
       [] {
         fake::tcp_endpoint("127.0.0.1", 7000).listener = fake::Listener::kRefuses;
         return open_tcp("127.0.0.1");
       },
       ResultCommError, ECONNREFUSED, "Connection refused"},
      {"nothing listens at all", [] { return open_tcp("127.0.0.1"); }, ResultCommError,
       ECONNREFUSED, "Connection refused"},
      {"host that never answers",
       [] {
         fake::tcp_endpoint("127.0.0.1", 7000).listener = fake::Listener::kNeverCompletes;
         return open_tcp("127.0.0.1");
       },
       ResultCommError, ETIMEDOUT, "Connection timed out"},
      {"host name that does not resolve",
       [] {
         (void)fake::tcp_endpoint("reader.invalid", 7000);
         // The endpoint is there, yet EINVAL is expected and not ECONNREFUSED: the name itself
         // fails, before any connection could be tried.
         return open_tcp("reader.invalid");
       },
       ResultCommError, EINVAL, "Invalid argument"},
      {"no address", [] { return open_tcp(nullptr); }, ResultCommError, EINVAL, "Invalid argument"},
      {"silent TCP reader",
       [] {
         (void)fake::tcp_endpoint("127.0.0.1", 7000);
         return open_tcp("127.0.0.1");
       },
       ResultCommError, 0, "the link opened but no reader answered"},
      {"no USB driver",
       [] {
         // A failing enumeration gives ENOENT, while one that works but lists no reader gives
         // ENODEV, as the next case shows.
         fake::set_usb_enumeration_fails(true);
         return open_usb();
       },
       ResultCommError, ENOENT, "No such file or directory"},
      {"no USB reader", [] { return open_usb(); }, ResultCommError, ENODEV, "No such device"},
      {"USB permission denied",
       [] {
         fake::UsbReader& reader = fake::add_usb_reader("usb-a");
         reader.open_fails = true;
         reader.open_error = EACCES;
         return open_usb();
       },
       ResultCommError, EACCES, "Permission denied"},
      {"silent USB reader",
       [] {
         (void)fake::add_usb_reader("usb-a");
         return open_usb();
       },
       ResultCommError, 0, "the link opened but no reader answered"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty world. Without this the serial device of one case would still
    // exist in the next, and a reset after the open could wipe the error to be read.
    test::reset_library();
    EXPECT_EQ(c.open(), c.result);
    // No case expects -7, so an output left unwritten fails the comparison.
    int system_error = -7;
    char text[128];
    // The fill leaves no NUL in the buffer, so the text compares equal only if the call ends it
    // itself.
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(GetLastOpenError(&system_error, text, sizeof text), ResultCommError);
    EXPECT_EQ(system_error, c.system_error);
    EXPECT_STREQ(text, c.text);
  }
}

// The refused open comes first so that there is an error to clear: ECONNREFUSED must give way to 0
// and an empty text once the same endpoint opens.
TEST_F(OpenError, AnOpenThatSucceedsLeavesNothingToTell) {
  test::SimPeer reader;
  fake::tcp_endpoint("127.0.0.1", 7000).listener = fake::Listener::kRefuses;
  ASSERT_EQ(open_tcp("127.0.0.1"), ResultCommError);
  fake::tcp_endpoint("127.0.0.1", 7000).listener = fake::Listener::kAccepts;
  // Accepting the connection is not enough: without a reader that answers, the open would still
  // end in ResultCommError.
  fake::tcp_endpoint("127.0.0.1", 7000).link.set_peer(&reader);
  ASSERT_EQ(open_tcp("127.0.0.1"), ResultOk);
  int system_error = -7;
  char text[16] = "stale";
  EXPECT_EQ(GetLastOpenError(&system_error, text, sizeof text), ResultOk);
  EXPECT_EQ(system_error, 0);
  EXPECT_STREQ(text, "");
}

TEST_F(OpenError, TextIsCutToItsRoomAndEveryOutputMayBeNull) {
  ASSERT_EQ(open_serial(5), ResultCommError);
  char text[8];
  std::memset(text, 'x', sizeof text);
  // A room of 5 holds four characters and the NUL, so "No such file or directory" becomes "No s"
  // and text[5] keeps its fill.
  EXPECT_EQ(GetLastOpenError(nullptr, text, 5), ResultCommError);
  EXPECT_STREQ(text, "No s");
  EXPECT_EQ(text[5], 'x') << "nothing past the room given";
  // With a room of 0 not even a NUL is written, so the 'N' of the call before stays. Asking again
  // still returns ResultCommError: reading the error does not use it up.
  EXPECT_EQ(GetLastOpenError(nullptr, text, 0), ResultCommError);
  EXPECT_EQ(text[0], 'N') << "no room: nothing written";
  EXPECT_EQ(GetLastOpenError(nullptr, nullptr, 100), ResultCommError);
  int system_error = 0;
  EXPECT_EQ(GetLastOpenError(&system_error, nullptr, 0), ResultCommError);
  EXPECT_EQ(system_error, ENOENT);
}

TEST_F(OpenError, EachThreadKeepsItsOwn) {
  ASSERT_EQ(open_serial(5), ResultCommError);
  int other_result = -1;
  // The join comes before other_result is read, so the two threads never touch it at once. The new
  // thread has opened nothing and gets ResultOk, and its question leaves this thread's error in
  // place.
  std::thread([&] { other_result = GetLastOpenError(nullptr, nullptr, 0); }).join();
  EXPECT_EQ(other_result, ResultOk);
  EXPECT_EQ(GetLastOpenError(nullptr, nullptr, 0), ResultCommError);
}

}  // namespace
}  // namespace quorlin

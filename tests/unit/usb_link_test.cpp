// USB links on the fake platform: the driver's request failures, the slow
// write, and the slot table.
#include <gtest/gtest.h>

#include <string>

#include "api/quorlin.h"
#include "link/port_table.h"
#include "link/usb_read.h"
#include "tests/support/library_state.h"
#include "tests/support/sim_peer.h"

namespace quorlin {
namespace {

using platform::UsbOutcome;

class UsbLink : public test::LibraryTest {
 protected:
  // An attached reader with a simulated reader behind it.
  fake::UsbReader& attach(const char* path, test::SimPeer* peer) {
    fake::UsbReader& reader = fake::add_usb_reader(path);
    reader.link.set_peer(peer);
    return reader;
  }
  // Folds the result and the index output into one number. Success gives the index;
  // ResultCommError gives -1000 plus the index, so -1042 means the -42 put in was left alone and
  // -1001 means that -1 was written; -9999 stands for other results.
  int open() {
    unsigned char address = 0xFF;
    int index = -42;
    const int result = OpenUSBPort(&address, &index);
    return result == ResultOk ? index : result == ResultCommError ? -1000 + index : -9999;
  }
  test::SimPeer reader_a_;
  test::SimPeer reader_b_;
};

TEST_F(UsbLink, ReadUsbDataStepFailures) {
  struct Case {
    bool query_step;
    UsbOutcome outcome;
    int result;
  };
  fake::UsbReader& reader = attach("usb-a", &reader_a_);
  // Puts a handle into slot 256 directly, so ReadUsbData can be tested without the probe that
  // OpenUSBPort would send.
  Module.PortTable.handle[256] = platform::usb_open("usb-a");
  for (const Case& c :
       {Case{true, UsbOutcome::kTimedOut, -1}, Case{true, UsbOutcome::kWaitFailed, -2},
        Case{true, UsbOutcome::kRefused, -3}, Case{false, UsbOutcome::kTimedOut, -1},
        Case{false, UsbOutcome::kWaitFailed, -2}, Case{false, UsbOutcome::kRefused, -3}}) {
    (c.query_step ? reader.query_outcomes : reader.read_outcomes).push_back(c.outcome);
    std::uint8_t buffer[20000];
    std::uint32_t count = 77;
    // A failure gives the same code in the query step as in the read step: -1, -2 or -3 by its
    // kind. The count is written only on success, so it must still be 77.
    EXPECT_EQ(ReadUsbData(buffer, &count, 256), c.result);
    EXPECT_EQ(count, 77u);
  }
  // After six failures the link has to work again: the three bytes delivered now come back with
  // result 0 and a count of 3.
  reader.link.deliver({1, 2, 3});
  std::uint8_t buffer[20000];
  std::uint32_t count = 0;
  EXPECT_EQ(ReadUsbData(buffer, &count, 256), 0);
  EXPECT_EQ(count, 3u);
}

TEST_F(UsbLink, SlowWriteStillGetsItsReply) {
  attach("usb-a", &reader_a_);
  ASSERT_EQ(open(), 256);
  // Set after the open, so that the probe is not slowed down. The send below reports -1 because
  // the write has not completed in time, and the next command must still find its own reply.
  fake::usb_reader(0).write_completion_ms = 60;
  // To another address, so that nothing answers it.
  unsigned char frame[5] = {0x04, 0x05, 0x21, 0x00, 0x00};
  GetCRC(frame, 3);
  EXPECT_EQ(SendDataToPort(frame, 5, 256), -1);
  unsigned char address = 0xFF;
  unsigned char b[12];
  // b[1] is skipped on purpose in the argument list: it leaves two bytes of room for the output
  // that starts at b[0].
  EXPECT_EQ(GetReaderInformation(&address, &b[0], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8],
                                 &b[9], &b[10], &b[11], 256),
            ResultOk);
}

// Drivers that complete late or never: a late write keeps its record until
// it completes and the command goes on; a request that never completes
// keeps its record, and once every record is taken requests are refused at
// once, with a result that says why, so no call waits without a bound.
TEST_F(UsbLink, DriversThatCompleteLateOrNever) {
  struct Case {
    const char* name;
    std::uint32_t write_ms;
    std::uint32_t query_ms;
    bool ignores_cancel;
    int information_result;
    std::uint64_t most_ms;  // the call's time at the most
  };
  for (const Case& c : {
           Case{"late_write", 80, 0, false, ResultOk, 200},
           Case{"write_never_completes", fake::kNeverCompletes, 0, false, ResultOk, 200},
           Case{"late_query_cancelled", 0, 700, false, ResultCommError, 2000},
           Case{"query_never_completes", 0, fake::kNeverCompletes, true, ResultCommError, 2500},
       }) {
    SCOPED_TRACE(c.name);
    test::reset_library();
    attach("usb-a", &reader_a_);
    ASSERT_EQ(open(), 256);
    fake::UsbReader& reader = fake::usb_reader(0);
    // The delays are set only once the port is open, and start is taken after the open, so both
    // the behaviour and the time limit concern the one command below.
    reader.write_completion_ms = c.write_ms;
    reader.query_completion_ms = c.query_ms;
    reader.ignores_cancel = c.ignores_cancel;
    const std::uint64_t start = fake::elapsed_ms();
    unsigned char address = 0xFF;
    unsigned char b[12];
    EXPECT_EQ(GetReaderInformation(&address, &b[0], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8],
                                   &b[9], &b[10], &b[11], 256),
              c.information_result);
    EXPECT_LE(fake::elapsed_ms() - start, c.most_ms);
  }
}

TEST_F(UsbLink, WritesThatNeverCompleteTakeEveryRecordThenAreRefused) {
  attach("usb-a", &reader_a_);
  ASSERT_EQ(open(), 256);
  fake::usb_reader(0).write_completion_ms = fake::kNeverCompletes;
  unsigned char frame[5] = {0x04, 0x05, 0x21, 0x00, 0x00};
  GetCRC(frame, 3);
  // Each of these writes reports -1 and keeps its record, since it never completes. After
  // kUsbRecords of them none is left, and the next send gets -4 instead of -1.
  for (int record = 0; record < platform::kUsbRecords; ++record) {
    EXPECT_EQ(SendDataToPort(frame, 5, 256), -1);
  }
  const std::uint64_t start = fake::elapsed_ms();
  EXPECT_EQ(SendDataToPort(frame, 5, 256), -4);
  EXPECT_EQ(fake::elapsed_ms(), start) << "refused at once";
  EXPECT_NE(std::string(GetResultText(-4)).find("never completed"), std::string::npos);
}

// Slots begin at 256. An index outside the table, such as 255 or 1024, gives ResultPortInvalid,
// while a slot inside it that is not open gives ResultCommError; a second close is therefore an
// error here, unlike with CloseNetPort.
TEST_F(UsbLink, SlotTable) {
  EXPECT_EQ(open(), -1000 - 42) << "no reader: index output untouched";
  attach("usb-a", &reader_a_);
  EXPECT_EQ(open(), 256);
  EXPECT_EQ(open(), -1000 - 42) << "the only reader is open already";
  EXPECT_EQ(CloseUSBPort(256), ResultOk);
  EXPECT_EQ(open(), 256);
  EXPECT_EQ(CloseUSBPort(255), ResultPortInvalid);
  EXPECT_EQ(CloseUSBPort(1024), ResultPortInvalid);
  EXPECT_EQ(CloseUSBPort(257), ResultCommError);
  EXPECT_EQ(CloseUSBPort(256), ResultOk);
  EXPECT_EQ(CloseUSBPort(256), ResultCommError);
}

TEST_F(UsbLink, FailedProbeFreesItsSlot) {
  fake::UsbReader& silent = fake::add_usb_reader("usb-a");
  // The reader opens but has no peer to answer, so index becomes -1 instead of staying untouched
  // as it does when no reader is found. The handle must be closed again, or the later open could
  // not get slot 256.
  EXPECT_EQ(open(), -1001);
  EXPECT_EQ(silent.link.writes().size(), 2u) << "two probes";
  EXPECT_FALSE(silent.is_open);
  silent.link.set_peer(&reader_a_);
  EXPECT_EQ(open(), 256);
}

TEST_F(UsbLink, TwoReadersGetTwoSlots) {
  attach("usb-a", &reader_a_);
  attach("usb-b", &reader_b_);
  EXPECT_EQ(open(), 256);
  EXPECT_EQ(open(), 257);
  EXPECT_EQ(CloseUSBPort(256), ResultOk);
  // Slot 256 is free again and usb-b is still open, so the open must go to usb-a; the open counts
  // of 2 and 1 prove it.
  EXPECT_EQ(open(), 256);
  EXPECT_EQ(fake::usb_reader(0).opens, 2);
  EXPECT_EQ(fake::usb_reader(1).opens, 1);
}

TEST_F(UsbLink, EnumerationFailureAndUnopenableReaders) {
  attach("usb-a", &reader_a_).open_fails = true;
  // The only reader cannot be opened, which looks to the caller like having no reader at all. It
  // takes no slot either, so usb-b gets 256 afterwards.
  EXPECT_EQ(open(), -1000 - 42);
  attach("usb-b", &reader_b_);
  EXPECT_EQ(open(), 256) << "a reader that cannot be opened is passed over";
  fake::set_usb_enumeration_fails(true);
  EXPECT_EQ(open(), -1000 - 42);
}

}  // namespace
}  // namespace quorlin

// ISO 18000-6B commands through the real library against quorlin-sim, with
// the tags of a scenario file.
#include <gtest/gtest.h>

#include <vector>

#include "api/quorlin.h"
#include "tests/support/sim_process.h"

namespace {

using quorlin::test::SimProcess;
using Bytes = std::vector<unsigned char>;

constexpr int kCom = 31;
constexpr int kTagErrorLocked = 0x04;

unsigned char kFirst[8] = {0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0xA1};
unsigned char kSecond[8] = {0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0xA2};
unsigned char kThird[8] = {0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0xA3};

// Over TCP, or over the pty as a COM port.
class Iso6BScenario : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // The simulator offers both links in either case, and the parameter decides which one the test
    // opens.
    ASSERT_TRUE(
        sim_.start({"--tcp", "0", "--pty", "--scenario", QUORLIN_TEST_DATA "/scenario_6b.json"}));
    if (serial()) {
      ASSERT_EQ(SetComPortDevice(kCom, sim_.pty().c_str()), ResultOk);
      ASSERT_EQ(OpenComPort(kCom, &address_, 5, &index_), ResultOk);
    } else {
      ASSERT_EQ(OpenNetPort(sim_.tcp_port(), "127.0.0.1", &address_, &index_), ResultOk);
    }
  }
  void TearDown() override {
    // The close call has to match the open: the serial link is closed by its COM number, the TCP
    // link by the index that the open returned.
    if (serial()) {
      (void)CloseSpecComPort(kCom);
      (void)SetComPortDevice(kCom, nullptr);
    } else {
      (void)CloseNetPort(index_);
    }
  }
  bool serial() const { return GetParam(); }

  SimProcess sim_;
  unsigned char address_ = 0xFF;
  int index_ = 0;
};

TEST_P(Iso6BScenario, GroupSelectPicksTwoOfThree) {
  // Bytes 8 and 9 equal to 50 41: the first two tags.
  unsigned char compare[8] = {0x50, 0x41};
  // The mask 0xC0 is 1100 0000, one bit for each compare byte from the top, so only 50 and 41 are
  // compared and the six zeros after them are ignored.
  unsigned char first = 0;
  Bytes tag_data(248);
  int count = 0;
  ASSERT_EQ(
      InventoryMultiple_6B(&address_, 0, 8, 0xC0, compare, &first, tag_data.data(), &count, index_),
      0);
  ASSERT_EQ(count, 2);
  // UIDs come back to back, 8 bytes each, so the second starts at offset 8.
  EXPECT_EQ(Bytes(tag_data.begin(), tag_data.begin() + 8), Bytes(kFirst, kFirst + 8));
  EXPECT_EQ(Bytes(tag_data.begin() + 8, tag_data.begin() + 16), Bytes(kSecond, kSecond + 8));
}

TEST_P(Iso6BScenario, WriteThenReadBack) {
  unsigned char bytes[5] = {0x11, 0x22, 0x33, 0x44, 0x55};
  unsigned char written = 0;
  int tag_error = 0;
  ASSERT_EQ(WriteData_6B(&address_, kSecond, 100, bytes, 5, &written, &tag_error, index_), 0);
  EXPECT_EQ(written, 5);
  EXPECT_EQ(tag_error, -1);
  // The write covered bytes 100 to 104. Reading 7 bytes from 99 takes in one neighbour on each
  // side, and their zeros show that nothing spilled over.
  Bytes data(7);
  ASSERT_EQ(ReadData_6B(&address_, kSecond, 99, 7, data.data(), &tag_error, index_), 0);
  EXPECT_EQ(data, (Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x00}));
}

TEST_P(Iso6BScenario, ALockedByteRefusesWrites) {
  int tag_error = 0;
  ASSERT_EQ(Lock_6B(&address_, kFirst, 30, &tag_error, index_), 0);
  unsigned char bytes[2] = {0xAB, 0xCD};
  unsigned char written = 0xEE;
  // The two bytes fall on 29, which is free, and 30, which is locked. The whole write is refused,
  // and written keeps its 0xEE marker.
  EXPECT_EQ(WriteData_6B(&address_, kFirst, 29, bytes, 2, &written, &tag_error, index_), 0xFC);
  EXPECT_EQ(tag_error, kTagErrorLocked);
  EXPECT_EQ(written, 0xEE);
  struct Case {
    unsigned char* uid;
    unsigned char at;
    unsigned char state;
  };
  // Byte 29 shows that the lock did not reach its neighbour. Byte 20 of kThird is not locked by
  // this test, so its state comes from the scenario.
  for (const Case& c : {Case{kFirst, 29, 0}, Case{kFirst, 30, 1}, Case{kThird, 20, 1}}) {
    unsigned char state = 0xEE;
    EXPECT_EQ(CheckLock_6B(&address_, c.uid, c.at, &state, &tag_error, index_), 0);
    // The cast to int makes a failure print the byte's number instead of a character.
    EXPECT_EQ(state, c.state) << int{c.at};
  }
  Bytes data(2);
  ASSERT_EQ(ReadData_6B(&address_, kFirst, 29, 2, data.data(), &tag_error, index_), 0);
  EXPECT_EQ(data, (Bytes{0x00, 0x00})) << "the refused write wrote nothing";
}

// Bool() gives false and true, so each test runs once per link.
INSTANTIATE_TEST_SUITE_P(Links, Iso6BScenario, ::testing::Bool(),
                         [](const auto& test_info) { return test_info.param ? "serial" : "tcp"; });

}  // namespace

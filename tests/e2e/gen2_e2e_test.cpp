// Gen2 commands through the real library against quorlin-sim.
#include <gtest/gtest.h>

#include <vector>

#include "api/quorlin.h"
#include "tests/support/sim_process.h"

namespace {

using quorlin::test::SimProcess;
using Bytes = std::vector<unsigned char>;

// Holds the buffers and results of one inventory. The records start as zeros and have a fixed
// size, so two runs can be compared whole; 200 tags of 13 bytes need 2600 of the 6000.
struct Inventory {
  Bytes records = Bytes(6000);
  unsigned char first_byte = 0;
  int record_bytes = 0;
  int tag_count = 0;
  int run(int port) {
    unsigned char address = 0xFF;
    unsigned char none[2] = {0, 0};
    return Inventory_G2(&address, 0x04, 0x00, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0,
                        records.data(), &first_byte, &record_bytes, &tag_count, port);
  }
};

// A Gen2 access password is 32 bits long, hence four bytes.
unsigned char kNoPassword[4] = {0, 0, 0, 0};

// Reads the same 200 simulated tags over both transports, one after the other, and expects
// identical records.
TEST(Gen2E2E, TwoHundredTagsOverTcpAndPty) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0", "--pty", "--tags", "200"}));
  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(OpenNetPort(sim.tcp_port(), "127.0.0.1", &address, &index), ResultOk);
  Inventory tcp;
  EXPECT_EQ(tcp.run(index), 1);
  EXPECT_EQ(tcp.tag_count, 200);
  EXPECT_EQ(tcp.record_bytes, 200 * 13);
  EXPECT_EQ(CloseNetPort(index), ResultOk);

  // Ties port number 30 to the simulator's pty, which has to happen before that number is opened.
  ASSERT_EQ(SetComPortDevice(30, sim.pty().c_str()), ResultOk);
  ASSERT_EQ(OpenComPort(30, &address, 5, &index), ResultOk);
  Inventory serial;
  EXPECT_EQ(serial.run(index), 1);
  EXPECT_EQ(serial.tag_count, 200);
  // Compares the full buffers, so the order of the tags and the unused zero bytes must match too.
  EXPECT_EQ(serial.records, tcp.records);
  EXPECT_EQ(CloseSpecComPort(30), ResultOk);
}

// Each test gets a freshly started simulator, so the write in one test can't be seen by another.
// TearDown ignores the close result, since it also runs when SetUp failed before a port was open.
class Gen2Scenario : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim_.start({"--tcp", "0", "--scenario", QUORLIN_TEST_DATA "/scenario.json"}));
    ASSERT_EQ(OpenNetPort(sim_.tcp_port(), "127.0.0.1", &address_, &index_), ResultOk);
  }
  void TearDown() override { (void)CloseNetPort(index_); }

  SimProcess sim_;
  unsigned char address_ = 0xFF;
  int index_ = 0;
  unsigned char epc_[12] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
};

// Gives no EPC and picks the tag by a mask on its TID bank: 16 bits from bit 0x0030 = 48. The word
// read is word 2 of the EPC bank, where the EPC itself starts after the CRC and PC words.
TEST_F(Gen2Scenario, MaskedRead) {
  unsigned char tid_tail[2] = {0x71, 0xBB};
  unsigned char at_bit_48[2] = {0x00, 0x30};
  Bytes data(250);
  int tag_error = 0;
  ASSERT_EQ(ReadData_G2(&address_, nullptr, 0xFF, 1, 2, 1, kNoPassword, 2, at_bit_48, 16, tid_tail,
                        data.data(), &tag_error, index_),
            0);
  EXPECT_EQ(data[0], 0x12);
  EXPECT_EQ(data[1], 0x34);
}

TEST_F(Gen2Scenario, WriteThenReadBack) {
  unsigned char password[4] = {0xCA, 0xFE, 0xF0, 0x0D};
  unsigned char words[4] = {0x55, 0x66, 0x77, 0x88};
  int tag_error = 0;
  ASSERT_EQ(WriteData_G2(&address_, epc_, 2, 6, 3, 1, words, password, 0, nullptr, 0, nullptr,
                         &tag_error, index_),
            0);
  Bytes data(250);
  ASSERT_EQ(ReadData_G2(&address_, epc_, 6, 3, 0, 4, kNoPassword, 0, nullptr, 0, nullptr,
                        data.data(), &tag_error, index_),
            0);
  // The write covered words 1 and 2, which are bytes 2 to 5; the untouched bytes on either side
  // show that it went no further.
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 8), (Bytes{1, 2, 0x55, 0x66, 0x77, 0x88, 7, 8}));
}

// The password differs from the right one in its last byte only. The call's result reports that
// the tag refused, and tag_error carries the tag's own code.
TEST_F(Gen2Scenario, WrongPasswordGivesTagError) {
  unsigned char wrong[4] = {0xCA, 0xFE, 0xF0, 0x0E};
  unsigned char words[2] = {0x55, 0x66};
  int tag_error = 0;
  EXPECT_EQ(WriteData_G2(&address_, epc_, 1, 6, 3, 0, words, wrong, 0, nullptr, 0, nullptr,
                         &tag_error, index_),
            0xFC);
  EXPECT_EQ(tag_error, 0x04);
  EXPECT_EQ(BlockErase_G2(&address_, epc_, 6, 2, 0, 1, kNoPassword, 0, nullptr, 0, nullptr,
                          &tag_error, index_),
            0xFC)
      << "the TID bank is permalocked";
}

}  // namespace

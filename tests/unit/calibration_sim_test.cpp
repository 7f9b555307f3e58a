// The calibration commands against the simulated reader's calibration
// record, on the virtual clock: setters reflected by the getters and the
// adjustment block, commits and resets, the automatic calibrations' long
// wait, self-test mode's lone byte.
#include <gtest/gtest.h>

#include <vector>

#include "api/quorlin.h"
#include "tests/support/library_state.h"
#include "tests/support/sim_peer.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = test::LinkKind;

// Runs every test once per transport against a SimPeer on virtual time. The block helpers fill
// their buffers with 0xEE first, so a byte the library leaves unwritten does not pass for a zero.
class CalibrationSim : public test::LinkPeerTest<test::SimPeer> {
 protected:
  void SetUp() override {
    LinkPeerTest::SetUp();
    port_ = port();
  }
  // Byte 0 holds the DAC, bytes 1 and 2 the DC offset, 3 and 4 the QS pair, 5 to 35 the power
  // list, and 8-byte A value entries fill the end of the block.
  Bytes adjustment() {
    Bytes block(148, 0xEE);
    EXPECT_EQ(GetAdjustPara(&address_, block.data(), port_), ResultOk);
    return block;
  }
  // The tests rely on index 0 for the committed DAC, 1 for the first QS value, 5 for the RF output
  // and 6 for self-test mode.
  Bytes start_information() {
    Bytes info(9, 0xEE);
    EXPECT_EQ(GetStartInformation(&address_, &info[0], &info[1], &info[2], &info[3], &info[4],
                                  &info[5], &info[6], &info[7], &info[8], port_),
              ResultOk);
    return info;
  }
  unsigned char dac() {
    unsigned char value = 0;
    EXPECT_EQ(GetDAC(&address_, &value, port_), ResultOk);
    return value;
  }

  int port_ = 0;
  unsigned char address_ = 0x00;
};

TEST_P(CalibrationSim, SettersShowInTheAdjustmentBlock) {
  unsigned char offset[2] = {0x34, 0x12};
  unsigned char first[4] = {1, 2, 3, 4};
  unsigned char second[4] = {5, 6, 7, 8};
  ASSERT_EQ(SetDAC(&address_, 0x9C, port_), ResultOk);
  ASSERT_EQ(SetDCOffset(&address_, offset, port_), ResultOk);
  ASSERT_EQ(SetQS(&address_, 0x21, 0x43, port_), ResultOk);
  // Entry 13 is the last: its two groups of four fill bytes 140 to 147 of the 148, so 14 is
  // refused with 0xFD.
  ASSERT_EQ(SetAValue(&address_, 13, first, second, port_), ResultOk);
  EXPECT_EQ(SetAValue(&address_, 14, first, second, port_), 0xFD);
  EXPECT_EQ(dac(), 0x9C);
  unsigned char qs[2] = {};
  ASSERT_EQ(GetQS(&address_, &qs[0], &qs[1], port_), ResultOk);
  EXPECT_EQ(qs[0], 0x21);
  EXPECT_EQ(qs[1], 0x43);

  const Bytes block = adjustment();
  EXPECT_EQ(block[0], 0x9C);
  EXPECT_EQ(Bytes(block.begin() + 1, block.begin() + 5), (Bytes{0x34, 0x12, 0x21, 0x43}));
  EXPECT_EQ(block[5], 0x40);  // the power list, 0x40 + i until set
  EXPECT_EQ(block[35], 0x40 + 30);
  EXPECT_EQ(Bytes(block.begin() + 140, block.end()), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_P(CalibrationSim, CommitsSurviveAResetAndOtherValuesDoNot) {
  unsigned char list[31];
  // The list falls from 0x60 to 0x42. Its sum is 2511, so the check byte expected below is 2511 &
  // 0xFF = 0xCF.
  for (int i = 0; i < 31; ++i) list[i] = static_cast<unsigned char>(0x60 - i);
  unsigned char check = 0;
  ASSERT_EQ(SetDAC(&address_, 0x11, port_), ResultOk);
  ASSERT_EQ(SolidifyDACandPowerlist(&address_, list, &check, port_), ResultOk);
  unsigned sum = 0;
  for (const unsigned char b : list) sum += b;
  EXPECT_EQ(check, sum & 0xFF);
  ASSERT_EQ(CheckPowerParameter(&address_, &check, port_), ResultOk);
  EXPECT_EQ(check, 0);  // a falling list fails the check
  // These two change live values after the commit, so the reset below must bring back DAC 0x11 and
  // drop the QS pair.
  ASSERT_EQ(SetDAC(&address_, 0x22, port_), ResultOk);
  ASSERT_EQ(SetQS(&address_, 1, 2, port_), ResultOk);
  EXPECT_EQ(start_information()[0], 0x11);  // the committed DAC

  // The reset has to take effect before the next command is answered, which the DAC read right
  // after it shows.
  peer_.model().request_reset();
  EXPECT_EQ(dac(), 0x11);
  Bytes block = adjustment();
  EXPECT_EQ(Bytes(block.begin() + 5, block.begin() + 36), Bytes(list, list + 31));
  EXPECT_EQ(block[3], 0x10);  // the QS pair was never committed

  ASSERT_EQ(SetQS(&address_, 1, 2, port_), ResultOk);
  // Unlike the commit above, this one covers the QS pair, so the pair now outlasts a reset.
  ASSERT_EQ(SetFlashRom(&address_, port_), ResultOk);
  peer_.model().reset();
  block = adjustment();
  EXPECT_EQ(block[3], 1);
  EXPECT_EQ(start_information()[1], 1);
}

TEST_P(CalibrationSim, AutomaticCalibrationsTakeTheirTime) {
  // The answer is held back for 2.5 s of virtual time, so the test itself does not sleep.
  peer_.model().config().calibration_ms = 2500;
  const std::uint64_t start = fake::elapsed_ms();
  const int result = AutoTable(&address_, port_);
  // On TCP the generic limits hold, and 2.5 s of silence is too long.
  if (GetParam() == Kind::kTcp) {
    EXPECT_EQ(result, ResultCommError);
    EXPECT_LT(fake::elapsed_ms() - start, 2500u);
    return;
  }
  ASSERT_EQ(result, ResultOk);
  EXPECT_GE(fake::elapsed_ms() - start, 2500u);
  const Bytes block = adjustment();
  // Entry 0 becomes 0x80 / 4 = 32 and entry 1 is 6 higher, 38, in place of the 0x40 and 0x41 of an
  // unset list.
  EXPECT_EQ(block[5], 0x80 / 4);
  EXPECT_EQ(block[6], 0x80 / 4 + 6);

  // 9.5 s stays just inside the 10 s of silence that serial and USB links allow; TCP has already
  // returned above.
  peer_.model().config().calibration_ms = 9500;
  ASSERT_EQ(AutoOffset(&address_, port_), ResultOk);
  // The offset is 0x100, so its low byte at index 1 is 0 and the high byte at index 2 is 1.
  EXPECT_EQ(adjustment()[2], 0x01);  // 2 x 0x80, low byte first
}

TEST_P(CalibrationSim, SelfTestModeAndItsLoneExitByte) {
  // Outside self-test mode the lone byte is the start of a frame that never
  // completes (the reader drops it once it is stale), and nothing answers.
  EXPECT_EQ(InSelfTestMode(&address_, 0, port_), ResultCommError);
  // A switch of -1 counts as on. Only with the mode on does the lone byte, sent for a switch of 0,
  // get an answer.
  ASSERT_EQ(InSelfTestMode(&address_, -1, port_), ResultOk);
  EXPECT_EQ(start_information()[6], 1);
  ASSERT_EQ(InSelfTestMode(&address_, 0, port_), ResultOk);
  EXPECT_EQ(start_information()[6], 0);
}

TEST_P(CalibrationSim, RfOutputAndAdValues) {
  unsigned char was = 0xEE;
  ASSERT_EQ(RfOutput(&address_, 0x05, port_), ResultOk);
  EXPECT_EQ(start_information()[5], 0x05);
  // Deleting hands back the output that was set and clears it; was starts at 0xEE, so the 0x05
  // must come from the reply.
  ASSERT_EQ(DeleteRfOutput(&address_, &was, port_), ResultOk);
  EXPECT_EQ(was, 0x05);
  EXPECT_EQ(start_information()[5], 0);
  unsigned char ad[2] = {};
  ASSERT_EQ(GetADValue(&address_, 2, ad, port_), ResultOk);
  // The value comes low byte first: 0x200 + 0x20 + 0x80 = 0x2A0 arrives as 0xA0, 0x02.
  EXPECT_EQ(ad[0] | ad[1] << 8, 0x200 + 0x20 + 0x80);
  EXPECT_EQ(GetADValue(&address_, 8, ad, port_), 0xFD);
  unsigned char forward[2] = {};
  unsigned char reflected[2] = {};
  ASSERT_EQ(GetCheckPWR(&address_, forward, reflected, port_), ResultOk);
  // Also low byte first: 100 + 4 * 128 = 612 arrives as 0x64, 0x02, and the reflected value is 5 +
  // 16 = 21.
  EXPECT_EQ(forward[0] | forward[1] << 8, 100 + 4 * 0x80);
  EXPECT_EQ(reflected[0] | reflected[1] << 8, 5 + 0x80 / 8);
  unsigned char frequency[4] = {0x10, 0x27, 0, 0};
  EXPECT_EQ(EnableTestFreq(&address_, frequency, 1, port_), ResultOk);
}

// The generator names each instance after its link kind; gtest needs these names to be unique
// within the suite.
INSTANTIATE_TEST_SUITE_P(Transports, CalibrationSim,
                         ::testing::Values(Kind::kSerial, Kind::kTcp, Kind::kUsb),
                         [](const auto& test_info) {
                           return std::string(test::link_kind_name(test_info.param));
                         });

}  // namespace
}  // namespace quorlin

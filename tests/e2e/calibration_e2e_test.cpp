// Calibration and factory test through the real library against
// quorlin-sim over a pty and the USB driver stand-in.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_path.h"

namespace {

using quorlin::test::SimProcess;
using Clock = std::chrono::steady_clock;

constexpr int kCom = 40;
constexpr unsigned char kBaud57600 = 5;
// Given to the simulator as its calibration time and used again as the lower bound of the measured
// wait.
constexpr int kCalibrationMs = 300;

// Each test gets its own simulator and a newly opened port, so no DAC value or table carries over.
class CalibrationE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order is fixed: the pty path exists only once the simulator runs, and kCom must be
    // mapped to it before the open.
    ASSERT_TRUE(sim_.start({"--pty", "--calibration-ms", std::to_string(kCalibrationMs)}));
    ASSERT_EQ(SetComPortDevice(kCom, sim_.pty().c_str()), ResultOk);
    ASSERT_EQ(OpenComPort(kCom, &address_, kBaud57600, &index_), ResultOk);
  }
  // This runs even when SetUp failed part way, so the port may not be open and the results are
  // ignored.
  void TearDown() override {
    (void)CloseSpecComPort(kCom);
    (void)SetComPortDevice(kCom, nullptr);
  }
  unsigned char dac() {
    unsigned char value = 0;
    // EXPECT, since ASSERT cannot be used in a function that returns a value; a failed read is
    // reported and gives 0.
    EXPECT_EQ(GetDAC(&address_, &value, index_), ResultOk);
    return value;
  }

  SimProcess sim_;
  unsigned char address_ = 0xFF;
  int index_ = 0;
};

TEST_F(CalibrationE2E, ASolidifiedDacSurvivesAReset) {
  unsigned char list[31];
  // The values run from 0x30 to 0x4E, all different, so a shifted or reordered list would show in
  // the comparison below.
  for (int i = 0; i < 31; ++i) list[i] = static_cast<unsigned char>(0x30 + i);
  unsigned char answer = 0;
  ASSERT_EQ(SetDAC(&address_, 0x66, index_), ResultOk);
  ASSERT_EQ(SolidifyDACandPowerlist(&address_, list, &answer, index_), ResultOk);
  // Changes the DAC without storing it. Without this step, reading 0x66 after the reset would not
  // prove that the stored value came back.
  ASSERT_EQ(SetDAC(&address_, 0x77, index_), ResultOk);
  EXPECT_EQ(dac(), 0x77);
  // The signal makes the simulator reset, which drops the unsaved 0x77.
  ASSERT_TRUE(sim_.send_signal(SIGUSR1));
  EXPECT_EQ(dac(), 0x66);
  std::vector<unsigned char> block(148);
  ASSERT_EQ(GetAdjustPara(&address_, block.data(), index_), ResultOk);
  // The 31 list bytes lie at offsets 5 to 35 of the block.
  EXPECT_EQ(std::vector<unsigned char>(block.begin() + 5, block.begin() + 36),
            std::vector<unsigned char>(list, list + 31));
}

TEST_F(CalibrationE2E, AnAutomaticCalibrationIsWaitedFor) {
  const auto start = Clock::now();
  ASSERT_EQ(AutoTable(&address_, index_), ResultOk);
  // The cast drops fractions: 299.9 ms counts as 299 and fails the lower bound.
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_GE(took.count(), kCalibrationMs);
  // One second of slack for a slow machine, while a wait that runs to a much longer timeout still
  // fails.
  EXPECT_LT(took.count(), kCalibrationMs + 1000);
  std::vector<unsigned char> block(148);
  ASSERT_EQ(GetAdjustPara(&address_, block.data(), index_), ResultOk);
  // Offset 5 is the first list byte, as in the test above; the expected value is 0x20.
  EXPECT_EQ(block[5], 0x80 / 4);
}

// The frames the library hands to the link, as the trace reports them.
struct SentFrames {
  // Static, so that it can serve as a plain callback; the context carries the object. The bytes
  // are copied for comparison after the calls return.
  static void record(void* context, int, int direction, const unsigned char* bytes, int length) {
    if (direction != TraceSent) return;
    static_cast<SentFrames*>(context)->frames.emplace_back(bytes, bytes + length);
  }
  std::vector<std::vector<unsigned char>> frames;
};

enum class Link { kSerial, kUsb };

class SelfTestLeave : public ::testing::TestWithParam<Link> {};

// Self-test mode is left by the lone byte 0xA5 alone on the wire, not a
// frame; then the reader answers ordinary frames again.
TEST_P(SelfTestLeave, ByTheLoneByteAndTheReaderAnswersAgain) {
  const bool serial = GetParam() == Link::kSerial;
  // mkdtemp writes the final name into this string, and folder points into it, so the string must
  // stay alive and unchanged until rmdir.
  std::string folder_template = quorlin::test::temp_template("quorlin-cal-usb");
  char* folder = folder_template.data();
  if (!serial) {
    ASSERT_NE(mkdtemp(folder), nullptr);
  }
  {
    // The inner block ends the simulator's life before the folder is removed.
    SimProcess sim;
    ASSERT_TRUE(serial ? sim.start({"--pty"}) : sim.start({"--usb", folder}));
    unsigned char address = 0xFF;
    int index = 0;
    if (serial) {
      ASSERT_EQ(SetComPortDevice(kCom, sim.pty().c_str()), ResultOk);
      ASSERT_EQ(OpenComPort(kCom, &address, kBaud57600, &index), ResultOk);
    } else {
      ASSERT_EQ(SetUsbDriverDirectory(folder), ResultOk);
      ASSERT_EQ(OpenUSBPort(&address, &index), ResultOk);
    }
    SentFrames sent;
    // Installed after the open, so the open's own probe is not among the recorded frames and the
    // count below can be exact.
    ASSERT_EQ(SetFrameTrace(&SentFrames::record, &sent), ResultOk);
    EXPECT_EQ(InSelfTestMode(&address, 1, index), ResultOk);
    EXPECT_EQ(InSelfTestMode(&address, 0, index), ResultOk);
    // ASSERT, because the next line indexes the second frame.
    ASSERT_EQ(sent.frames.size(), 2u);
    EXPECT_EQ(sent.frames[1], (std::vector<unsigned char>{0xA5}));
    // Starts at a value other than the expected 0x80, so a call that wrote nothing would be
    // noticed.
    unsigned char dac = 0;
    EXPECT_EQ(GetDAC(&address, &dac, index), ResultOk);
    EXPECT_EQ(dac, 0x80);
    (void)SetFrameTrace(nullptr, nullptr);
    if (serial) {
      EXPECT_EQ(CloseSpecComPort(kCom), ResultOk);
      (void)SetComPortDevice(kCom, nullptr);
    } else {
      EXPECT_EQ(CloseUSBPort(index), ResultOk);
      (void)SetUsbDriverDirectory(nullptr);
    }
  }
  if (!serial) {
    // rmdir removes only an empty folder, so this also checks that nothing was left behind in it.
    EXPECT_EQ(rmdir(folder), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Links, SelfTestLeave, ::testing::Values(Link::kSerial, Link::kUsb),
                         [](const auto& test_info) {
                           // Names the cases by link, so that a failure reads as serial or usb
                           // instead of a number.
                           return test_info.param == Link::kSerial ? "serial" : "usb";
                         });

}  // namespace

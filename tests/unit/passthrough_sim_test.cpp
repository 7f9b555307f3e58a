// AT mode against the simulated reader's AT module, on the virtual clock:
// switching the mode, command lines and their answer text, and the text a
// module sends around its reply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tests/support/library_state.h"
#include "tests/support/sim_peer.h"
#include "tools/sim/faults.h"

namespace quorlin {
namespace {

constexpr int kCom = test::kTestCom;

class PassthroughSim : public test::SerialPeerTest<kCom, test::SimPeer> {
 protected:
  // The module's answer to one command line, or the failing result.
  int pass(const std::string& line, std::string* answer) {
    std::vector<unsigned char> bytes(line.begin(), line.end());
    std::vector<unsigned char> data(250);
    unsigned char length = 0;
    const int result = TransparentCMD(&address_, 0, static_cast<unsigned char>(bytes.size()),
                                      bytes.data(), &length, data.data(), kCom);
    answer->assign(data.begin(), data.begin() + length);
    return result;
  }
  void fault(const std::string& text) {
    std::uint8_t command = 0;
    sim::Fault f;
    std::string error;
    ASSERT_TRUE(sim::parse_fault(text, &command, &f, &error)) << error;
    peer_.model().set_fault(command, f);
  }

  unsigned char address_ = 0x00;
};

TEST_F(PassthroughSim, CommandLinesInAtMode) {
  std::string answer;
  // Outside AT mode the reader's refusal comes back at once.
  EXPECT_EQ(pass("AT\r\n", &answer), 0x01);
  EXPECT_LT(fake::elapsed_ms(), 100u);
  ASSERT_EQ(ChangeATMode(&address_, 1, kCom), ResultOk);
  ASSERT_EQ(pass("AT\r\n", &answer), ResultOk);
  EXPECT_EQ(answer, "\r\nOK\r\n");
  ASSERT_EQ(pass("AT+APN=internet\r\n", &answer), ResultOk);
  ASSERT_EQ(pass("at+apn?\r\n", &answer), ResultOk);
  EXPECT_EQ(answer, "\r\n+APN: internet\r\n\r\nOK\r\n");
  ASSERT_EQ(pass("AT+NOPE?\r\n", &answer), ResultOk);
  EXPECT_EQ(answer, "\r\nERROR\r\n");
  ASSERT_EQ(ChangeATMode(&address_, 0, kCom), ResultOk);
  EXPECT_EQ(pass("AT\r\n", &answer), 0x01);
}

TEST_F(PassthroughSim, AnEchoAheadIsSkippedAndTextBehindIsFatal) {
  std::string answer;
  ASSERT_EQ(ChangeATMode(&address_, 1, kCom), ResultOk);
  fault("0x4E:prefix=41540D0A,times=1");  // "AT\r\n", the module's echo
  ASSERT_EQ(pass("AT\r\n", &answer), ResultOk);
  EXPECT_EQ(answer, "\r\nOK\r\n");
  fault("0x4E:extra=0D0A");
  const std::uint64_t start = fake::elapsed_ms();
  EXPECT_EQ(pass("AT\r", &answer), ResultCommError);
  EXPECT_GT(fake::elapsed_ms() - start, 10000u);
}

TEST_F(PassthroughSim, AResetLeavesAtMode) {
  std::string answer;
  ASSERT_EQ(ChangeATMode(&address_, 1, kCom), ResultOk);
  peer_.model().request_reset();
  EXPECT_EQ(pass("AT", &answer), 0x01);
}

}  // namespace
}  // namespace quorlin

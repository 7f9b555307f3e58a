// AT mode through the real library against quorlin-sim over a pty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tests/support/sim_process.h"

namespace {

using quorlin::test::SimProcess;

constexpr int kCom = 41;
constexpr unsigned char kBaud57600 = 5;

// Passes one command line; the module's answer text, or the failure.
int pass(unsigned char* address, int index, const std::string& line, std::string* answer) {
  std::vector<unsigned char> bytes(line.begin(), line.end());
  std::vector<unsigned char> data(250);
  unsigned char length = 0;
  const int result = TransparentCMD(address, 0, static_cast<unsigned char>(bytes.size()),
                                    bytes.data(), &length, data.data(), index);
  answer->assign(data.begin(), data.begin() + length);
  return result;
}

TEST(PassthroughE2E, EnterPassACommandThroughAndLeave) {
  SimProcess sim;
  // The module echoes the command line ahead of the reader's frame.
  ASSERT_TRUE(sim.start({"--pty", "--fault", "0x4E:prefix=41542B47534E0D0A"}));
  ASSERT_EQ(SetComPortDevice(kCom, sim.pty().c_str()), ResultOk);
  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(OpenComPort(kCom, &address, kBaud57600, &index), ResultOk);

  std::string answer;
  ASSERT_EQ(ChangeATMode(&address, 1, index), ResultOk);
  ASSERT_EQ(pass(&address, index, "AT+GSN=8675309\r\n", &answer), ResultOk);
  EXPECT_EQ(answer, "\r\nOK\r\n");
  ASSERT_EQ(pass(&address, index, "AT+GSN?\r\n", &answer), ResultOk);
  EXPECT_EQ(answer, "\r\n+GSN: 8675309\r\n\r\nOK\r\n");
  ASSERT_EQ(ChangeATMode(&address, 0, index), ResultOk);
  // Out of AT mode the reader's refusal comes back as its Status.
  EXPECT_EQ(pass(&address, index, "AT\r\n", &answer), 0x01);

  EXPECT_EQ(CloseSpecComPort(kCom), ResultOk);
  (void)SetComPortDevice(kCom, nullptr);
}

}  // namespace

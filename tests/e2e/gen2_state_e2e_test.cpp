// Gen2 lock, kill, privacy, EAS, Monza 4QT and the reader's own buffer,
// through the real library and the quorlin tool against quorlin-sim.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tests/support/cli_process.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_path.h"

namespace {

using quorlin::test::CliRun;
using quorlin::test::run_cli;
using quorlin::test::SimProcess;
using Bytes = std::vector<unsigned char>;

unsigned char kNoPassword[4] = {0, 0, 0, 0};
unsigned char kAccess[4] = {0xCA, 0xFE, 0xF0, 0x0D};
unsigned char kKill[4] = {0xDE, 0xAD, 0xBE, 0xEF};
unsigned char kHiddenAccess[4] = {0x0B, 0xAD, 0xCA, 0xFE};
unsigned char kFirst[12] = {0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
unsigned char kMonza[12] = {0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44, 0x55, 0x55, 0x66, 0x66};
constexpr unsigned char kUserBank = 3;
// Lock_G2 numbers its areas apart from the memory banks: user memory is area 4 in a lock and bank
// 3 in ReadData_G2 and WriteData_G2, so the two constants must not be swapped.
constexpr unsigned char kAreaUser = 4;
constexpr unsigned char kPermalock = 3;

// Runs one inventory and folds the outcome into a single number. Result 1 gives the tag count;
// another result comes back negated, so 0xFB would read as -251 and cannot pass for a count. The
// local address leaves the fixture's address_ untouched.
int tags_in_field(int port) {
  unsigned char address = 0xFF;
  Bytes records(6000);
  unsigned char first = 0;
  int bytes = 0;
  int count = -1;
  const int result = Inventory_G2(&address, 0x04, 0x00, 0, nullptr, 0, nullptr, 0, 0, 0, 0, 0, 0, 0,
                                  0, records.data(), &first, &bytes, &count, port);
  return result == 1 ? count : -result;
}

// The scenario's field: a guarded tag, a Monza 4QT, a tag in privacy, and
// 30 records already buffered.
class Gen2StateE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here skips the test body, but TearDown still runs, with tcp_ at 0 if the
    // open was not reached.
    ASSERT_TRUE(sim_.start(
        {"--tcp", "0", "--pty", "--scenario", QUORLIN_TEST_DATA "/gen2_state_scenario.json"}));
    ASSERT_EQ(OpenNetPort(sim_.tcp_port(), "127.0.0.1", &address_, &tcp_), ResultOk);
  }
  void TearDown() override { (void)CloseNetPort(tcp_); }

  SimProcess sim_;
  unsigned char address_ = 0xFF;
  int tcp_ = 0;
  int tag_error_ = 0;
};

TEST_F(Gen2StateE2E, ALockedUserBankRefusesWritesAndStillReads) {
  // The EPC length is given in 16-bit words: the 12 bytes of kFirst are 6 words. The same 6
  // follows an EPC in the other calls.
  ASSERT_EQ(Lock_G2(&address_, kFirst, 6, kAreaUser, kPermalock, kAccess, 0, nullptr, 0, nullptr,
                    &tag_error_, tcp_),
            0);
  unsigned char words[2] = {0x55, 0x66};
  // One word goes to word 0 of user memory. The access password is the one that the lock just
  // accepted, so the refusal comes from the permalock. 0xFC means that the tag refused, and
  // tag_error_ then says why.
  EXPECT_EQ(WriteData_G2(&address_, kFirst, 1, 6, kUserBank, 0, words, kAccess, 0, nullptr, 0,
                         nullptr, &tag_error_, tcp_),
            0xFC);
  EXPECT_EQ(tag_error_, 0x04);
  Bytes data(250);
  ASSERT_EQ(ReadData_G2(&address_, kFirst, 6, kUserBank, 0, 4, kNoPassword, 0, nullptr, 0, nullptr,
                        data.data(), &tag_error_, tcp_),
            0);
  // Four words are eight bytes, and the rest of the 250-byte buffer is not looked at. The leading
  // 1, 2 also shows that the refused write did not put 55 66 into word 0.
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 8), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST_F(Gen2StateE2E, AKilledTagIsGoneFromTheInventoryOverThePty) {
  // The COM number must be tied to the pty's path before OpenComPort can use it. The TCP link from
  // SetUp stays open meanwhile, so the simulator serves two links in this test.
  ASSERT_EQ(SetComPortDevice(31, sim_.pty().c_str()), ResultOk);
  int serial = 0;
  ASSERT_EQ(OpenComPort(31, &address_, 5, &serial), ResultOk);
  EXPECT_EQ(tags_in_field(serial), 2) << "the third tag is in privacy";
  // The access password is not the kill password: the tag refuses, and only the next call, with
  // kKill, takes it out of the field. The count then drops from 2 to 1, leaving the Monza tag.
  EXPECT_EQ(KillTag_G2(&address_, kFirst, 6, kAccess, 0, nullptr, 0, nullptr, &tag_error_, serial),
            0xFC);
  EXPECT_EQ(KillTag_G2(&address_, kFirst, 6, kKill, 0, nullptr, 0, nullptr, &tag_error_, serial),
            0);
  EXPECT_EQ(tags_in_field(serial), 1);
  // TearDown closes only the TCP link, so the serial one is closed here.
  EXPECT_EQ(CloseSpecComPort(31), ResultOk);
}

TEST_F(Gen2StateE2E, PrivacySetCheckAndReset) {
  // 0xEE is neither of the two states that the test expects, so a check that left the variable
  // alone would not go unnoticed.
  unsigned char state = 0xEE;
  ASSERT_EQ(CheckPrivacy_G2(&address_, &state, &tag_error_, tcp_), 0);
  EXPECT_EQ(state, 1);
  // The reset names no EPC, just the password of the hidden tag. Once it has worked, the privacy
  // check gives 0 and the inventory sees 3 tags instead of 2.
  EXPECT_EQ(ResetPrivacy_G2(&address_, kHiddenAccess, &tag_error_, tcp_), 0);
  ASSERT_EQ(CheckPrivacy_G2(&address_, &state, &tag_error_, tcp_), 0);
  EXPECT_EQ(state, 0);
  EXPECT_EQ(tags_in_field(tcp_), 3);
  // Here privacy is set on a different tag, chosen by its EPC and opened with its own access
  // password. That hides kFirst, so the count falls from 3 back to 2.
  EXPECT_EQ(
      SetPrivacyByEPC_G2(&address_, kFirst, 6, kAccess, 0, nullptr, 0, nullptr, &tag_error_, tcp_),
      0);
  ASSERT_EQ(CheckPrivacy_G2(&address_, &state, &tag_error_, tcp_), 0);
  EXPECT_EQ(state, 1);
  EXPECT_EQ(tags_in_field(tcp_), 2);
}

TEST_F(Gen2StateE2E, EasAlarmWithAndWithoutAnArmedTag) {
  // Nothing is armed yet, and the alarm query reports that as 0xFB. The value 1 passed to
  // EASConfigure_G2 below arms kFirst, after which the same query returns 0.
  EXPECT_EQ(EASAlarm_G2(&address_, &tag_error_, tcp_), 0xFB);
  ASSERT_EQ(
      EASConfigure_G2(&address_, kFirst, 6, kAccess, 1, 0, nullptr, 0, nullptr, &tag_error_, tcp_),
      0);
  // SetUp's open may already have stored the reader's address, so it is overwritten with 0xFF. The
  // 0x00 expected below can then only come from the alarm reply.
  address_ = 0xFF;
  EXPECT_EQ(EASAlarm_G2(&address_, &tag_error_, tcp_), 0);
  EXPECT_EQ(address_, 0x00) << "the reply's address";
  EXPECT_EQ(tag_error_, -1);
}

TEST_F(Gen2StateE2E, Monza4QtWorkParameter) {
  unsigned char setting = 0;
  ASSERT_EQ(GetMonza4QTWorkParamter_G2(&address_, kMonza, 6, kNoPassword, 0, nullptr, 0, nullptr,
                                       &setting, &tag_error_, tcp_),
            0);
  EXPECT_EQ(setting, 0x40);
  // kFirst is not the Monza tag, so it refuses the same query with 0xFC.
  EXPECT_EQ(GetMonza4QTWorkParamter_G2(&address_, kFirst, 6, kNoPassword, 0, nullptr, 0, nullptr,
                                       &setting, &tag_error_, tcp_),
            0xFC);
}

TEST_F(Gen2StateE2E, APreloadedBufferGrowsReadsBackAndClears) {
  int count = -1;
  ASSERT_EQ(GetBufferCnt_G2(&address_, &count, tcp_), 0);
  EXPECT_EQ(count, 30);
  unsigned char save_length = 0;
  ASSERT_EQ(GetSaveLen(&address_, &save_length, tcp_), 0);
  EXPECT_EQ(save_length, 2);
  int first = -1;
  int second = -1;
  // The two outputs are different counts: first is the total now in the buffer, second is what
  // this inventory found. With 30 records preloaded and 2 visible tags that makes 32 and 2; the
  // third tag is in privacy.
  ASSERT_EQ(InventoryBuffer_G2(&address_, 0x04, 0x00, 0, nullptr, 0, nullptr, 0, 0, 0, 0, 0, 0, 0,
                               0, &first, &second, tcp_),
            0);
  EXPECT_EQ(first, 32);
  EXPECT_EQ(second, 2);
  Bytes records(6000);
  int bytes = -1;
  // Success is 1 for this call, not 0 as for the other buffer calls.
  ASSERT_EQ(ReadBuffer_G2(&address_, &bytes, &count, records.data(), tcp_), 1);
  EXPECT_EQ(count, 32);
  EXPECT_EQ(bytes, 32 * 13);
  // A record here is 13 bytes, with the 12-byte EPC after one leading byte. Record 30, the first
  // one added to the preloaded 0 to 29, starts at byte 390, so its EPC is bytes 391 to 402.
  EXPECT_EQ(Bytes(records.begin() + 30 * 13 + 1, records.begin() + 31 * 13),
            Bytes(kFirst, kFirst + 12));
  EXPECT_EQ(ClearBuffer_G2(&address_, tcp_), 0);
  ASSERT_EQ(GetBufferCnt_G2(&address_, &count, tcp_), 0);
  EXPECT_EQ(count, 0);
}

// The buffer on each link: 100 tags fill six frames.
TEST(Gen2BufferE2E, FillReadBackAndClearOnEveryLink) {
  std::string folder_template = quorlin::test::temp_template("quorlin-buffer-test");
  // mkdtemp writes the final name into the string's own storage, and folder points there, so
  // folder_template must stay alive and unchanged until the directory is removed.
  char* folder = folder_template.data();
  ASSERT_NE(mkdtemp(folder), nullptr);
  SimProcess sim;
  // A single simulator serves all three links, so they share one reader buffer.
  ASSERT_TRUE(sim.start({"--tcp", "0", "--pty", "--usb", folder, "--tags", "100"}));
  unsigned char address = 0xFF;
  int tcp = 0;
  int serial = 0;
  int usb = 0;
  ASSERT_EQ(OpenNetPort(sim.tcp_port(), "127.0.0.1", &address, &tcp), ResultOk);
  ASSERT_EQ(SetComPortDevice(32, sim.pty().c_str()), ResultOk);
  ASSERT_EQ(OpenComPort(32, &address, 5, &serial), ResultOk);
  ASSERT_EQ(SetUsbDriverDirectory(folder), ResultOk);
  ASSERT_EQ(OpenUSBPort(&address, &usb), ResultOk);
  // Each round fills, reads and clears the shared buffer. The clear at the end matters to the next
  // link, which expects to start empty and count 100 records of its own.
  for (const int port : {tcp, serial, usb}) {
    SCOPED_TRACE(::testing::Message() << "PortIndex " << port);
    int first = -1;
    int second = -1;
    ASSERT_EQ(InventoryBuffer_G2(&address, 0x04, 0x00, 0, nullptr, 0, nullptr, 0, 0, 0, 0, 0, 0, 0,
                                 0, &first, &second, port),
              0);
    EXPECT_EQ(first, 100);
    Bytes records(6000);
    int bytes = -1;
    int count = -1;
    ASSERT_EQ(ReadBuffer_G2(&address, &bytes, &count, records.data(), port), 1);
    EXPECT_EQ(count, 100);
    EXPECT_EQ(bytes, 1300);
    // 100 records of 13 bytes are 1300 bytes, so index 1299 is the final byte of the last EPC.
    EXPECT_EQ(records[1299], 100) << "the last EPC ends in its number";
    EXPECT_EQ(ClearBuffer_G2(&address, port), 0);
  }
  EXPECT_EQ(CloseNetPort(tcp), ResultOk);
  EXPECT_EQ(CloseSpecComPort(32), ResultOk);
  EXPECT_EQ(CloseUSBPort(usb), ResultOk);
  (void)SetUsbDriverDirectory(nullptr);
  // The simulator was given this directory for its USB side, so it is stopped before the directory
  // is deleted.
  sim.stop();
  const std::string remove = std::string("rm -rf ") + folder;
  (void)!std::system(remove.c_str());
}

TEST(Gen2BufferE2E, MoreThan6000BytesAreAResultCode) {
  SimProcess sim;
  // At 13 bytes a record, 500 tags need 6500 bytes, more than the 6000 the caller's array holds.
  // The inventory itself still succeeds; it is the read back that must fail.
  ASSERT_TRUE(sim.start({"--tcp", "0", "--tags", "500"}));
  unsigned char address = 0xFF;
  int tcp = 0;
  ASSERT_EQ(OpenNetPort(sim.tcp_port(), "127.0.0.1", &address, &tcp), ResultOk);
  int first = -1;
  int second = -1;
  ASSERT_EQ(InventoryBuffer_G2(&address, 0x04, 0x00, 0, nullptr, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0,
                               &first, &second, tcp),
            0);
  EXPECT_EQ(first, 500);
  Bytes records(6000, 0xCD);
  // The -7 values and the 0xCD fill are markers: after the failed read they must still be there,
  // which shows that the counts and the first byte of the array were not touched.
  int bytes = -7;
  int count = -7;
  EXPECT_EQ(ReadBuffer_G2(&address, &bytes, &count, records.data(), tcp), ResultCommError);
  EXPECT_EQ(bytes, -7);
  EXPECT_EQ(count, -7);
  EXPECT_EQ(records[0], 0xCD);
  EXPECT_EQ(CloseNetPort(tcp), ResultOk);
}

// The quorlin tool against the same scenario.
class Gen2StateCli : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(
        sim_.start({"--tcp", "0", "--scenario", QUORLIN_TEST_DATA "/gen2_state_scenario.json"}));
  }
  // Runs the tool once, with the connection options put ahead of the subcommand. What one call
  // changes is seen by the next because the simulator keeps running between them. Without
  // password_variable the run gets no password through the variable.
  CliRun cli(std::vector<std::string> args,
             const std::optional<std::string>& password_variable = std::nullopt) {
    args.insert(args.begin(), {"--tcp", "127.0.0.1:" + std::to_string(sim_.tcp_port())});
    return run_cli(args, password_variable);
  }
  SimProcess sim_;
};

// The same 12 bytes as kFirst, as the hex text that the tool takes.
constexpr const char* kFirstEpc = "AABBCCDDEEFF001122334455";

TEST_F(Gen2StateCli, KillRefusesWithoutYes) {
  // The password is the right one, so the missing --yes is all that stops the kill. The inventory
  // that follows checks that the tag was really spared, and not just that the exit code was 2.
  const CliRun refused = cli({"kill", "--epc", kFirstEpc, "--password", "DEADBEEF"});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.output.find("--yes"), std::string::npos) << refused.output;
  EXPECT_NE(cli({"inventory"}).output.find(kFirstEpc), std::string::npos) << "still there";
  const CliRun killed = cli({"kill", "--epc", kFirstEpc, "--password", "DEADBEEF", "--yes"});
  EXPECT_EQ(killed.exit_code, 0) << killed.output;
  EXPECT_EQ(cli({"inventory"}).output.find(kFirstEpc), std::string::npos);
}

TEST_F(Gen2StateCli, PasswordsFromEachSourceAreNeverPrinted) {
  std::string path_template = quorlin::test::temp_template("quorlin-password");
  char* path = path_template.data();
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  // mkstemp is needed only for the unique file; file_holds writes by path, so the descriptor can
  // go.
  close(fd);
  // The stream is a temporary, closed at the end of the statement, so the text is on file before
  // the tool starts. Each call replaces the former content.
  const auto file_holds = [&path](const char* text) { std::ofstream(path) << text << "\n"; };
  struct Case {
    const char* name;
    std::vector<std::string> args;
    std::optional<std::string> variable;
    const char* file;
    int exit_code;
    const char* secret;
  };
  const std::string lock = "lock";
  // Exit code 1 stands for a well-formed password that the tag refuses, 2 for one that the tool
  // rejects itself, such as CAFEF0 with six hex digits instead of eight. The last case sets the
  // variable and the file together; its success shows that the file is the one used, that lower
  // case is accepted and that the trailing newline does no harm.
  for (const Case& c : {
           Case{"wrong on the command line",
                {"--password", "CAFEF00E"},
                std::nullopt,
                nullptr,
                1,
                "CAFEF00E"},
           Case{"malformed on the command line",
                {"--password", "CAFEF0"},
                std::nullopt,
                nullptr,
                2,
                "CAFEF0"},
           Case{"wrong in the variable", {}, "BADC0FFE", nullptr, 1, "BADC0FFE"},
           Case{"malformed in the variable", {}, "SECRETXY", nullptr, 2, "SECRETXY"},
           Case{"malformed in a file",
                {"--password-file", path},
                std::nullopt,
                "S3CR3T!",
                2,
                "S3CR3T!"},
           Case{
               "right in a file", {"--password-file", path}, "00000000", "cafef00d", 0, "cafef00d"},
       }) {
    SCOPED_TRACE(c.name);
    if (c.file != nullptr) file_holds(c.file);
    std::vector<std::string> args{lock, "--epc", kFirstEpc, "--area", "epc", "--action", "secure"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CliRun run = cli(args, c.variable);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    EXPECT_EQ(run.output.find(c.secret), std::string::npos) << run.output;
  }
  unlink(path);
}

TEST_F(Gen2StateCli, LockBlockLockEasMonzaAndTheBuffer) {
  struct Step {
    std::vector<std::string> args;
    int exit_code;
    const char* says;
  };
  const std::string epc = kFirstEpc;
  // The steps share one simulator and depend on their order: the write fails because of the
  // permalock before it, the second alarm sounds because of the set, and the drain empties the 32
  // records so that the final read finds 0. The raw pair 4:3 is the same area and action as
  // kAreaUser and kPermalock.
  for (const Step& s : {
           Step{{"lock", "--epc", epc, "--raw", "4:3", "--password", "00000000"},
                1,
                "tag error 0x04: memory locked"},
           Step{{"lock", "--epc", epc, "--area", "user", "--action", "permalock"}, 0, "locked"},
           Step{{"write", "--epc", epc, "--data", "ABCD"}, 1, "memory locked"},
           Step{{"read", "--epc", epc, "--words", "2"}, 0, "01 02 03 04"},
           Step{{"lock", "--epc", epc}, 2, "give --area and --action"},
           Step{{"eas", "alarm"}, 4, "no alarm"},
           Step{{"eas", "set", "--epc", epc}, 0, "EAS set"},
           Step{{"eas", "alarm"}, 0, "alarm"},
           Step{{"monza4qt", "get", "--epc", "111122223333444455556666"}, 0, "0x40"},
           Step{{"monza4qt", "set", "--epc", "111122223333444455556666", "--value", "0x41"},
                0,
                "set"},
           Step{{"monza4qt", "get", "--epc", "111122223333444455556666"}, 0, "0x41"},
           Step{{"privacy", "check"}, 0, "privacy state 0x01"},
           Step{{"buffer", "count"}, 0, "30 records buffered"},
           Step{{"buffer", "inventory"}, 0, "counts 32 2"},
           Step{{"buffer", "savelen", "--set", "9"}, 0, "save length 9"},
           Step{{"buffer", "drain"}, 0, "cleared"},
           Step{{"buffer", "read"}, 0, "0 tags"},
       }) {
    std::string line;
    for (const std::string& a : s.args) line += a + " ";
    SCOPED_TRACE(line);
    const CliRun run =
        s.args[0] == "lock" || s.args[0] == "eas" ? cli(s.args, "CAFEF00D") : cli(s.args);
    EXPECT_EQ(run.exit_code, s.exit_code) << run.output;
    // This is a substring match, so "alarm" would also be found in "no alarm"; the exit codes, 0
    // and 4, tell those two steps apart.
    EXPECT_NE(run.output.find(s.says), std::string::npos) << run.output;
  }
}

}  // namespace

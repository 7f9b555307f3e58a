// The quorlin tool as people and scripts meet it, through the real binary
// against quorlin-sim: a watch that ends when its reader goes, decoded
// information, settings by name and unit, typos named with a guess, JSON
// failures on stdout, UTC timestamps, an IPv6 address refused and the hint
// of a silent link.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/emulator.h"
#include "tests/support/run_program.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_path.h"

// Runs the built quorlin binary as a child process and judges it by its exit code, stdout and
// stderr, never by calling its code directly. Most tests pass argument lists to quorlin_cli and
// compare what comes back, often row by row from a table of cases. The watch tests that need a
// live child start one themselves and end it by closing its pipe or sending a signal. Tests on the
// CliForPeople fixture talk to a simulator over loopback TCP; the CliMessages tests do without
// one, except the silent-link test, which starts its own.
extern char** environ;

namespace {

using nlohmann::json;
using quorlin::test::Ran;
using quorlin::test::SimProcess;

// Takes the arguments without the program name and returns only once the tool has ended, so a
// watch without a duration must not go through here.
Ran quorlin_cli(const std::vector<std::string>& args) {
  return quorlin::test::run_built(QUORLIN_CLI_PATH, args);
}

// Wants exactly three decimals and a closing Z: 2026-12-25T16:30:00.000Z matches,
// 2026-12-25T16:30:00Z does not.
const std::regex kUtcStamp(R"(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z)");

// GoogleTest builds a new fixture object for each test, so each has its own simulator and settings
// changed in one test do not reach the next.
class CliForPeople : public ::testing::Test {
 protected:
  // Port 0 lets the system pick a free port, so tcp() is meaningful only after this start. A fatal
  // failure here skips the test body.
  void SetUp() override { ASSERT_TRUE(sim_.start({"--tcp", "0"})); }
  std::string tcp() const { return "127.0.0.1:" + std::to_string(sim_.tcp_port()); }
  SimProcess sim_;
};

// `quorlin inventory --watch | head -3`: once head has its lines and goes,
// the watch must notice and end, although it only writes now and then.
TEST_F(CliForPeople, WatchEndsWhenItsPipeCloses) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  // The child must not keep a copy of the read end: the pipe would then still have a reader after
  // the test closes its own, and the watch could never notice the loss.
  posix_spawn_file_actions_addclose(&actions, out[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string target = tcp();
  std::vector<std::string> args = quorlin::test::program_command(QUORLIN_CLI_PATH);
  args.insert(args.end(), {"--tcp", target, "inventory", "--watch"});
  std::vector<char*> argv;
  // These pointers lead into the strings of args, so args must stay unchanged until the spawn.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, args.front().c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, a watch that dies early gives end of file, and the read
  // below fails at once with 0 instead of waiting for the poll to time out.
  close(out[1]);
  // Read three lines, as head -3 does, then go.
  std::string text;
  char buffer[256];
  // Newlines are counted, not reads, because one read may bring half a line or several. The five
  // seconds below apply to each wait, not to the whole loop.
  while (std::count(text.begin(), text.end(), '\n') < 3) {
    pollfd readable{out[0], POLLIN, 0};
    ASSERT_EQ(poll(&readable, 1, 5000), 1) << "the watch printed " << text;
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    ASSERT_GT(n, 0);
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(out[0]);
  int status = 0;
  bool ended = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    // WNOHANG returns 0 while the child still runs, so a watch that hangs fails the test at the
    // deadline instead of blocking it.
    ended = waitpid(pid, &status, WNOHANG) == pid;
    if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Kill and reap before the assertion, which leaves the test at once and would otherwise leave
  // the watch running.
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  ASSERT_TRUE(ended) << "the watch outlived the reader of its output";
  // A watch killed by SIGPIPE would also have ended, but not by exiting, so it fails here.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// A watch runs until it is stopped: Ctrl-C, or the SIGTERM of a service
// manager, ends it as itself, through its summary and exit 0.
TEST_F(CliForPeople, WatchEndsCleanlyOnCtrlCAndOnTerm) {
  for (const int signal_number : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(strsignal(signal_number));
    quorlin::test::ChildProcess watch;
    ASSERT_TRUE(watch.start_built(QUORLIN_CLI_PATH, {"--tcp", tcp(), "inventory", "--watch"}));
    // Its first line comes after it has taken the signals over.
    ASSERT_TRUE(quorlin::test::wait_until([&] { return !watch.out_lines().empty(); }));
    const int status = watch.stop(signal_number);
    // Dying from the signal's default action is not enough: WIFEXITED is false for it.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status << "\n"
                                                               << watch.err_text();
  }
}

TEST_F(CliForPeople, WatchLinesCarryReadsAndLastSeen) {
  const Ran ran = quorlin_cli({"--tcp", tcp(), "--json", "inventory", "--duration", "1.5"});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  std::istringstream lines(ran.out);
  int later = 0;
  for (std::string line; std::getline(lines, line);) {
    const json tag = json::parse(line);
    EXPECT_TRUE(std::regex_match(tag["first_seen"].get<std::string>(), kUtcStamp)) << line;
    EXPECT_TRUE(std::regex_match(tag["last_seen"].get<std::string>(), kUtcStamp)) << line;
    // Counts lines, not distinct tags. The exact three below relies on the duration of 1.5 s
    // leaving room for one repeat of each tag; a longer run could bring more.
    if (tag["reads"].get<int>() > 1) ++later;
  }
  EXPECT_EQ(later, 3) << "after a second, each of the three tags again with its reads\n" << ran.out;
}

TEST_F(CliForPeople, SettingsByNameAndUnitAndTheirDecodedReading) {
  struct Case {
    std::vector<std::string> set;
    const char* key;
    json expected;
  };
  // The rows share one simulator and settings persist, so order matters: the checks after the loop
  // need the us row to come after the eu row.
  const std::vector<Case> cases{
      {{"region", "eu"}, "band", "eu"},
      {{"region", "us", "0", "9"}, "channels", json::array({0, 9})},
      {{"power", "26"}, "power_dbm", 26},
      {{"power", "20dBm"}, "power_dbm", 20},
      {{"scan-time", "1500ms"}, "scan_time_ms", 1500},
      {{"scan-time", "2s"}, "scan_time_ms", 2000},
      {{"work-mode", "answer"}, "work_mode", "answer"},
      {{"clock", "2026", "12", "25", "16", "30", "0"}, "clock_time", "2026-12-25T16:30:00Z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set[0] + " " + c.set[1]);
    std::vector<std::string> args{"--tcp", tcp(), "config", "set"};
    args.insert(args.end(), c.set.begin(), c.set.end());
    const Ran set = quorlin_cli(args);
    ASSERT_EQ(set.exit_code, 0) << set.err;
    // A second process reads the setting back, so the value comes from the reader and not from
    // what the first run remembered.
    const Ran got = quorlin_cli({"--tcp", tcp(), "--json", "config", "get"});
    ASSERT_EQ(got.exit_code, 0) << got.err;
    EXPECT_EQ(json::parse(got.out)[c.key], c.expected) << got.out;
  }
  // The band's frequencies come with its name.
  const Ran info = quorlin_cli({"--tcp", tcp(), "--json", "info"});
  const json decoded = json::parse(info.out);
  EXPECT_EQ(decoded["band"], "us");
  // Channels 0 to 9 inclusive are ten; at 0.5 MHz apart they run from 902.75 to 902.75 + 9 x 0.5 =
  // 907.25.
  EXPECT_EQ(decoded["frequencies_mhz"].size(), 10u);
  EXPECT_DOUBLE_EQ(decoded["frequencies_mhz"][0].get<double>(), 902.75);
  const Ran text = quorlin_cli({"--tcp", tcp(), "info"});
  EXPECT_NE(text.out.find("band       us (channels 0 to 9: 902.750 to 907.250 MHz)"),
            std::string::npos)
      << text.out;
}

TEST_F(CliForPeople, OutOfRangeValuesSayTheRange) {
  struct Case {
    std::vector<std::string> set;
    const char* message;
  };
  // Several values sit just past a limit, such as 31 dBm against 30, or 150 ms, which falls
  // between two steps.
  const std::vector<Case> cases{
      {{"power", "31"}, "RF power is 0 to 30 dBm"},
      {{"clock", "1999", "1", "1", "0", "0", "0"}, "years count from 2000"},
      {{"clock", "2026", "13", "1", "0", "0", "0"}, "month is 1 to 12"},
      {{"region", "eu", "0", "20"}, "channels of eu are 0 to 14"},
      {{"region", "mars"}, "give a band (user, cn, us, kr, eu)"},
      {{"scan-time", "150ms"}, "steps of 100 ms"},
      {{"work-mode", "sleepy"}, "answer, active, trigger"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"--tcp", tcp(), "config", "set"};
    args.insert(args.end(), c.set.begin(), c.set.end());
    const Ran ran = quorlin_cli(args);
    EXPECT_EQ(ran.exit_code, 2) << c.set[0];
    EXPECT_NE(ran.err.find(c.message), std::string::npos) << ran.err;
  }
}

TEST(CliMessages, TyposAreNamedWithTheNearestWord) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // No reader is needed, as a wrong command ends with 2, not the 3 of a link that fails to open.
  // Guesses work at each depth of command, and a word close to nothing gets a pointer to the help
  // instead.
  const std::vector<Case> cases{
      {{"invntory"}, "unknown command 'invntory'; did you mean 'inventory'?"},
      {{"--tcp", "127.0.0.1:6000", "infoo"}, "unknown command 'infoo'; did you mean 'info'?"},
      {{"config", "st", "power", "3"}, "unknown command 'config st'; did you mean 'config set'?"},
      {{"config", "set", "powr", "3"},
       "unknown command 'config set powr'; did you mean 'config set power'?"},
      {{"zzzzzz"}, "unknown command 'zzzzzz' (quorlin --help"},
  };
  for (const Case& c : cases) {
    const Ran ran = quorlin_cli(c.args);
    EXPECT_EQ(ran.exit_code, 2) << c.args[0];
    EXPECT_NE(ran.err.find(c.message), std::string::npos) << ran.err;
  }
}

TEST(CliMessages, JsonFailuresAreOneObjectOnStdout) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
    int code;
  };
  const std::vector<Case> cases{
      {{"--json", "invntory"}, "usage", 2},
      // CLI11's own parse errors too.
      {{"--json", "info", "--bogus"}, "usage", 2},
      {{"--json", "config", "set", "power"}, "usage", 2},
      // A password in the wrong place stays hidden on stdout too.
      {{"--json", "kill", "--epc", "3000", "--yes", "CAFEBABE"}, "usage", 2},
      {{"--json", "--serial", "/nonexistent/quorlin-port", "info"}, "open", 3},
      {{"--json", "--tcp", "127.0.0.1:80", "info"}, "--tcp", 2},
  };
  for (const Case& c : cases) {
    const Ran ran = quorlin_cli(c.args);
    EXPECT_EQ(ran.exit_code, c.code);
    // Parsing the whole of stdout throws if anything but one JSON value is there, which fails the
    // test.
    const json failure = json::parse(ran.out);
    EXPECT_EQ(failure["error"], c.error) << ran.out;
    EXPECT_EQ(failure["code"], c.code) << ran.out;
    EXPECT_FALSE(failure["text"].get<std::string>().empty());
    // The same text must also reach stderr, so --json adds to the message for people and does not
    // replace it.
    EXPECT_NE(ran.err.find(failure["text"].get<std::string>()), std::string::npos) << ran.err;
    EXPECT_EQ(ran.out.find("CAFEBABE"), std::string::npos) << ran.out;
  }
}

// A link that opens but where nothing answers: only a serial line has a
// baud rate to get wrong, so only there does the hint name --baud.
TEST(CliMessages, TheBaudHintOnlyWhereThereIsABaudRate) {
  // mkdtemp writes the final name into this string's own buffer, so it cannot be const, and its
  // value is the real directory only after the call.
  std::string usb_dir = quorlin::test::temp_template("quorlin-silent-usb");
  ASSERT_NE(mkdtemp(usb_dir.data()), nullptr);
  SimProcess silent;
  // One simulator offers all three links, and its fault leaves the info request unanswered on
  // each.
  ASSERT_TRUE(silent.start({"--tcp", "0", "--pty", "--usb", usb_dir, "--fault", "0x21:silent"}));
  struct Case {
    const char* name;
    std::vector<std::string> link;
    std::string where;
    const char* hint;
  };
  const std::string tcp = "127.0.0.1:" + std::to_string(silent.tcp_port());
  const std::vector<Case> cases{
      {"serial",
       {"--serial", silent.pty()},
       silent.pty(),
       "(check the cable, the power and --baud)"},
      {"tcp", {"--tcp", tcp}, tcp, "(is a reader at that port?)"},
      {"usb", {"--usb", "--usb-dir", usb_dir}, usb_dir, "(check the reader's cable and power)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = c.link;
    args.push_back("info");
    const Ran ran = quorlin_cli(args);
    EXPECT_EQ(ran.exit_code, 3);
    // Compared whole, so an extra line or a second hint on stderr fails too.
    EXPECT_EQ(ran.err, "quorlin: open: no reader answered on " + c.where + " " + c.hint + "\n");
  }
  // Stopped first, since the simulator uses the directory removed next.
  silent.stop();
  std::filesystem::remove_all(usb_dir);
}

TEST(CliMessages, AnIpv6AddressIsAUsageErrorThatSaysIpv4) {
  for (const char* target : {"[::1]:6000", "::1:6000"}) {
    const Ran ran = quorlin_cli({"--tcp", target, "info"});
    EXPECT_EQ(ran.exit_code, 2) << target;
    EXPECT_NE(ran.err.find("the readers speak IPv4"), std::string::npos) << ran.err;
    // The address must be refused for its form, not passed on as a host name that then fails to
    // resolve.
    EXPECT_EQ(ran.err.find("resolve"), std::string::npos) << ran.err;
  }
}

}  // namespace

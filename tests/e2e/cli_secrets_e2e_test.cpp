// No part of a password reaches a terminal: the quorlin tool, run as a
// user would mistype it, never prints a secret on stdout or stderr, in a
// usage error, a failed password, a reader's refusal or --json.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/cli_process.h"
#include "tests/support/emulator.h"
#include "tests/support/run_program.h"
#include "tests/support/sim_process.h"

extern "C" char** environ;

namespace {

using quorlin::test::Ran;
using quorlin::test::SimProcess;

// The third standard tag: its reserved bank is locked behind 0x12345678.
constexpr char kGuardedEpc[] = "300000000000000000000003";

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

struct SecretCase {
  const char* name;
  std::vector<std::string> args;  // SIM stands for the simulator's HOST:PORT
  int exit_code;
  std::vector<std::string> secrets;  // no piece of which may be printed
};
void PrintTo(const SecretCase& c, std::ostream* out) {
  *out << c.name;
}

class CliSecrets : public ::testing::TestWithParam<SecretCase> {
 protected:
  static void SetUpTestSuite() {
    sim_ = new SimProcess;
    ASSERT_TRUE(sim_->start({"--tcp", "0"}));
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  static SimProcess* sim_;
};
SimProcess* CliSecrets::sim_ = nullptr;

TEST_P(CliSecrets, AreNeverPrinted) {
  const SecretCase& c = GetParam();
  std::vector<std::string> args{"--tcp", "127.0.0.1:" + std::to_string(sim_->tcp_port())};
  for (const std::string& a : c.args) args.push_back(a);
  const Ran ran = quorlin::test::run_built(QUORLIN_CLI_PATH, args);
  EXPECT_EQ(ran.exit_code, c.exit_code) << ran.err;
  // Something to act on is still said.
  EXPECT_FALSE(ran.err.empty() && ran.out.empty());
  for (const std::string& secret : c.secrets) {
    EXPECT_EQ(lower(ran.out).find(lower(secret)), std::string::npos) << "stdout: " << ran.out;
    EXPECT_EQ(lower(ran.err).find(lower(secret)), std::string::npos) << "stderr: " << ran.err;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mistypes, CliSecrets,
    ::testing::Values(
        SecretCase{
            "positional_after_lock",
            {"lock", "--mask", "1:32:8:E2", "--area", "user", "--action", "secure", "CAFEF00D"},
            2,
            {"CAFEF00D", "CAFE", "F00D"}},
        SecretCase{"split_by_a_space", {"read", "--password", "CAFE", "F00D"}, 2, {"CAFE", "F00D"}},
        SecretCase{"split_glued", {"read", "--password=CAFE", "F00D"}, 2, {"CAFE", "F00D"}},
        SecretCase{"quoted_and_too_short",
                   {"read", "--epc", "E200", "--password", "CAFE F00"},
                   2,
                   {"CAFE", "F00"}},
        SecretCase{"option_misspelt", {"read", "--passwrd", "CAFEF00D"}, 2, {"CAFEF00D", "F00D"}},
        SecretCase{"positional_after_kill", {"kill", "--epc", "E200", "CAFEF00D"}, 2, {"F00D"}},
        SecretCase{"as_0x_bytes",
                   {"privacy", "reset", "0xCA", "0xFE", "0xF0", "0x0D"},
                   2,
                   {"0xCA", "0xFE", "0xF0", "0x0D"}},
        SecretCase{"in_a_sub_verb", {"eas", "set", "--epc", "E200", "CAFEF00D"}, 2, {"F00D"}},
        SecretCase{"on_a_verb_without_one", {"info", "--password", "CAFEF00D"}, 2, {"F00D"}},
        SecretCase{"on_a_verb_without_one_split",
                   {"info", "--password=CAFE", "F00D"},
                   2,
                   {"CAFE", "F00D"}},
        SecretCase{
            "global_option_after_it", {"read", "--epc", "E200", "--json", "CAFEF00D"}, 2, {"F00D"}},
        SecretCase{"beside_a_bad_value",
                   {"read", "--epc", "E200", "--bank", "nope", "--password", "CAFEF00D"},
                   2,
                   {"F00D"}},
        SecretCase{"refused_by_the_tag",
                   {"read", "--epc", kGuardedEpc, "--bank", "reserved", "--password", "CAFEF00E"},
                   1,
                   {"CAFEF00E", "F00E"}},
        SecretCase{"refused_by_the_tag_as_json",
                   {"--json", "read", "--epc", kGuardedEpc, "--bank", "reserved", "--password",
                    "CAFEF00E"},
                   1,
                   {"CAFEF00E", "F00E"}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// The environment's password, malformed, is named by where it came from only.
TEST(CliSecretsFromTheEnvironment, AMalformedOneIsNotPrinted) {
  const quorlin::test::CliRun run =
      quorlin::test::run_cli({"--tcp", "127.0.0.1:6000", "read", "--epc", "E200"}, "CAFEF0");
  EXPECT_EQ(run.exit_code, 2) << run.output;
  EXPECT_NE(run.output.find("QUORLIN_PASSWORD"), std::string::npos) << run.output;
  EXPECT_EQ(lower(run.output).find("cafef0"), std::string::npos) << run.output;
}

// The whole of a /proc file of process pid ("" once it has gone).
std::string proc_file(pid_t pid, const char* name) {
  const std::string path = "/proc/" + std::to_string(pid) + "/" + name;
  const int fd = open(path.c_str(), O_RDONLY);
  std::string text;
  if (fd < 0) return text;
  char buffer[4096];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
    text.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  return text;
}

// While the tool waits on a reader that never answers, the process list no
// longer shows its --password value and it may leave no core file.
TEST(CliSecretsInTheProcess, PasswordLeavesTheProcessListAndNoCoreIsWritten) {
  // A loopback listener that takes the connection and never answers.
  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t size = sizeof address;
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  ASSERT_EQ(listen(listener, 4), 0);
  const std::string tcp = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));

  std::vector<std::string> args = quorlin::test::program_command(QUORLIN_CLI_PATH);
  args.insert(args.end(), {"--tcp", tcp, "read", "--epc", "E200", "--password", "CAFEF00D"});
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  ASSERT_EQ(posix_spawn(&pid, args.front().c_str(), &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);

  // It is waiting on the reader once it has connected.
  const int connection = accept(listener, nullptr, nullptr);
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  std::string cmdline = proc_file(pid, "cmdline");
  // Under qemu-user the tool blanks the emulated copy of its arguments, and
  // /proc shows the emulator's own: only the core-file limit is the tool's.
  const bool emulated = quorlin::test::emulated();
  while (!emulated && cmdline.find("CAFEF00D") != std::string::npos &&
         std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    cmdline = proc_file(pid, "cmdline");
  }
  const std::string limits = proc_file(pid, "limits");
  EXPECT_FALSE(cmdline.empty()) << "still running";
  if (!emulated) {
    EXPECT_EQ(cmdline.find("CAFEF00D"), std::string::npos);
  }
  EXPECT_NE(cmdline.find("--password"), std::string::npos) << cmdline;
  EXPECT_NE(limits.find("Max core file size        0                    0"), std::string::npos)
      << limits;

  kill(pid, SIGTERM);
  int status = 0;
  waitpid(pid, &status, 0);
  close(connection);
  close(listener);
}

}  // namespace

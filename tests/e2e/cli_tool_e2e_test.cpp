// The quorlin tool's reach, through the real binary against quorlin-sim: a
// field too large for one reply, connection defaults from the environment
// and a config file, and scan over ptys and loopback TCP.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/support/emulator.h"
#include "tests/support/run_program.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_path.h"

extern char** environ;

namespace {

using nlohmann::json;
using quorlin::test::Ran;
using quorlin::test::SimProcess;

Ran quorlin_cli(const std::vector<std::string>& args) {
  return quorlin::test::run_built(QUORLIN_CLI_PATH, args, 60000);
}

std::string tcp_of(const SimProcess& sim) {
  return "127.0.0.1:" + std::to_string(sim.tcp_port());
}

// 2000 tags overflow every single reply: the tool splits the field by EPC
// bits until each part fits, and gives every EPC exactly once.
TEST(CliLargeField, TwoThousandTagsEachOnce) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0", "--tags", "2000"}));
  const Ran json_run = quorlin_cli({"--tcp", tcp_of(sim), "--json", "inventory"});
  ASSERT_EQ(json_run.exit_code, 0) << json_run.err;
  const json data = json::parse(json_run.out);
  std::set<std::string> epcs;
  for (const json& tag : data["tags"]) epcs.insert(tag["epc"].get<std::string>());
  EXPECT_EQ(data["count"], 2000);
  EXPECT_EQ(data["tags"].size(), 2000u) << "a tag given twice";
  EXPECT_EQ(epcs.size(), 2000u);
  for (int n : {1, 255, 256, 1000, 2000}) {
    char epc[25];
    std::snprintf(epc, sizeof epc, "30000000000000000000%04X", n);
    EXPECT_EQ(epcs.count(epc), 1u) << epc;
  }
  ASSERT_TRUE(data.contains("split"));
  EXPECT_GT(data["split"]["splits"].get<int>(), 0);
  // Every split makes two parts, asked or known to overflow.
  EXPECT_EQ(data["split"]["parts"].get<int>() + data["split"]["inferred_parts"].get<int>(),
            2 * data["split"]["splits"].get<int>() + 1);
  // One prefix of 85 bits: most of them cost an empty part, not a full one.
  EXPECT_GT(data["split"]["inferred_parts"].get<int>(), 60);

  const Ran text_run = quorlin_cli({"--tcp", tcp_of(sim), "inventory"});
  ASSERT_EQ(text_run.exit_code, 0) << text_run.err;
  EXPECT_NE(text_run.out.find("\n2000 tags\n"), std::string::npos);
  EXPECT_NE(text_run.err.find("the field outgrew one reply; took it in"), std::string::npos)
      << text_run.err;
}

// The reader's own buffer is read by one command: more records than one
// reply holds are refused with what to do instead, and stay buffered.
TEST(CliLargeField, ABufferTooLargeForOneReplySaysHowToTakeItInParts) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0", "--tags", "2000"}));
  ASSERT_EQ(quorlin_cli({"--tcp", tcp_of(sim), "buffer", "inventory"}).exit_code, 0);
  for (const char* verb : {"read", "drain"}) {
    const Ran ran = quorlin_cli({"--tcp", tcp_of(sim), "buffer", verb});
    EXPECT_EQ(ran.exit_code, 1) << verb;
    EXPECT_NE(ran.err.find(std::string("quorlin: buffer read: the buffered records outgrew one "
                                       "reply of 6000 bytes; fill the buffer in parts with "
                                       "buffer inventory --mask")),
              std::string::npos)
        << ran.err;
  }
  const Ran count = quorlin_cli({"--tcp", tcp_of(sim), "--json", "buffer", "count"});
  ASSERT_EQ(count.exit_code, 0) << count.err;
  EXPECT_EQ(json::parse(count.out)["count"], 2000) << "a drain that failed clears nothing";
  // A part of the field fits: tags 1 to 255 have EPC byte 10 zero.
  ASSERT_EQ(quorlin_cli({"--tcp", tcp_of(sim), "buffer", "clear"}).exit_code, 0);
  ASSERT_EQ(quorlin_cli({"--tcp", tcp_of(sim), "buffer", "inventory", "--mask", "epc:0x70:8:00"})
                .exit_code,
            0);
  const Ran part = quorlin_cli({"--tcp", tcp_of(sim), "--json", "buffer", "drain"});
  ASSERT_EQ(part.exit_code, 0) << part.err;
  EXPECT_EQ(json::parse(part.out)["count"], 255);
}

// A field that fits says nothing of splitting.
TEST(CliLargeField, ASmallFieldIsOneInventory) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0", "--tags", "400"}));
  const Ran ran = quorlin_cli({"--tcp", tcp_of(sim), "--json", "inventory"});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  const json data = json::parse(ran.out);
  EXPECT_EQ(data["count"], 400);
  EXPECT_FALSE(data.contains("split"));
  EXPECT_EQ(ran.err, "");
}

// A HOME of its own and the QUORLIN_* variables as a case sets them, put
// back as they were afterwards.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(const std::map<std::string, std::string>& values) {
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "QUORLIN_TCP", "QUORLIN_COM", "QUORLIN_DEVICE",
          "QUORLIN_SERIAL", "QUORLIN_USB", "QUORLIN_USB_DIR", "QUORLIN_BAUD", "QUORLIN_ADDRESS"}) {
      const char* old = std::getenv(name);
      saved_[name] = old == nullptr ? std::nullopt : std::optional<std::string>(old);
      unsetenv(name);
    }
    for (const auto& [name, value] : values) setenv(name.c_str(), value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    for (const auto& [name, value] : saved_) {
      if (value) {
        setenv(name.c_str(), value->c_str(), 1);
      } else {
        unsetenv(name.c_str());
      }
    }
  }

 private:
  std::map<std::string, std::optional<std::string>> saved_;
};

class CliDefaults : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(sim_.start({"--tcp", "0"}));
    std::string dir = quorlin::test::temp_template("quorlin-home");
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    home_ = dir;
  }
  void TearDown() override { std::filesystem::remove_all(home_); }
  void write_file(const std::string& path, const std::string& text) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
  }
  std::string good() const { return tcp_of(sim_); }
  SimProcess sim_;
  std::string home_;
};

// A port nothing listens on (a TCP port below 1024 is refused before any
// connect), so that a case that took the wrong source fails.
constexpr const char* kWrongTcp = "127.0.0.1:1";

TEST_F(CliDefaults, EachSourceAndWhichWins) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> env;
    std::string home_file;  // ~/.config/quorlin/cli.toml
    std::string xdg_file;   // $XDG_CONFIG_HOME/quorlin/cli.toml when set
    std::vector<std::string> args;
    int exit_code;
    std::string err_has;
  };
  const std::string file_good = "tcp = \"" + good() + "\"\n";
  const std::string file_wrong = std::string("tcp = \"") + kWrongTcp + "\"\n";
  const std::vector<Case> cases{
      {"environment", {{"QUORLIN_TCP", good()}}, "", "", {}, 0, ""},
      {"home file", {}, file_good, "", {}, 0, ""},
      {"XDG_CONFIG_HOME's file, not HOME's",
       {{"XDG_CONFIG_HOME", "xdg"}},
       file_wrong,
       file_good,
       {},
       0,
       ""},
      {"environment over file", {{"QUORLIN_TCP", good()}}, file_wrong, "", {}, 0, ""},
      {"command line over environment",
       {{"QUORLIN_TCP", kWrongTcp}},
       "",
       "",
       {"--tcp", good()},
       0,
       ""},
      {"command line over file", {}, file_wrong, "", {"--tcp", good()}, 0, ""},
      // Another link on the command line replaces the file's whole: no
      // clash of --tcp with --serial, the serial device is what fails.
      {"a serial link on the command line",
       {},
       file_good,
       "",
       {"--serial", "/nonexistent/tty"},
       3,
       "/nonexistent/tty"},
      {"the file's baud and address beside the command line's link",
       {},
       "baud = 57600\naddress = 0xFF\n",
       "",
       {"--tcp", good()},
       0,
       ""},
      {"a bad variable",
       {{"QUORLIN_BAUD", "fast"}},
       "",
       "",
       {"--tcp", good()},
       2,
       "QUORLIN_BAUD: wants a baud rate"},
      {"a bad file",
       {},
       "tcp = \"x:6000\"\nspeed = 1\n",
       "",
       {"--tcp", good()},
       2,
       "/.config/quorlin/cli.toml:2: speed: unknown key"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(home_ + "/.config");
    std::filesystem::remove_all(home_ + "/xdg");
    if (!c.home_file.empty()) write_file(home_ + "/.config/quorlin/cli.toml", c.home_file);
    if (!c.xdg_file.empty()) write_file(home_ + "/xdg/quorlin/cli.toml", c.xdg_file);
    std::map<std::string, std::string> env = c.env;
    env["HOME"] = home_;
    if (env.count("XDG_CONFIG_HOME") != 0) env["XDG_CONFIG_HOME"] = home_ + "/xdg";
    const ScopedEnvironment scoped(env);
    std::vector<std::string> args = c.args;
    args.push_back("info");
    const Ran ran = quorlin_cli(args);
    EXPECT_EQ(ran.exit_code, c.exit_code) << ran.err;
    EXPECT_NE(ran.err.find(c.err_has), std::string::npos) << ran.err;
  }
}

// Two readers on ptys (one moved to 115200 baud), one on TCP among hosts
// that refuse, and two over USB: scan finds each once, where it is.
TEST(CliScan, FindsReadersOnSerialTcpAndUsb) {
  std::string dir = quorlin::test::temp_template("quorlin-scan");
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  SimProcess first;
  SimProcess second;
  SimProcess network;
  SimProcess usb;
  ASSERT_TRUE(first.start({"--pty", "--link", dir + "/ttyA"}));
  ASSERT_TRUE(second.start({"--pty", "--link", dir + "/ttyB"}));
  ASSERT_TRUE(network.start({"--tcp", "0"}));
  ASSERT_TRUE(usb.start({"--usb", dir + "/usb", "--usb-count", "2"}));
  const Ran moved = quorlin_cli({"--serial", dir + "/ttyB", "config", "set", "baud", "115200"});
  ASSERT_EQ(moved.exit_code, 0) << moved.err;
  const std::string port = std::to_string(network.tcp_port());

  Ran ran = quorlin_cli({"--json", "scan", "--serial-glob", dir + "/tty*", "--hosts",
                         "127.0.0.2-3,127.0.0.1", "--port", port, "--usb-dir", dir + "/usb"});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  const json data = json::parse(ran.out);
  std::multiset<std::string> where;
  for (const json& reader : data["readers"]) {
    std::string place = reader["link"].get<std::string>();
    if (reader.contains("device")) {
      place += " " + reader["device"].get<std::string>() + " " +
               std::to_string(reader["baud"].get<int>());
    }
    if (reader.contains("host")) {
      place +=
          " " + reader["host"].get<std::string>() + ":" + std::to_string(reader["port"].get<int>());
    }
    where.insert(place);
    EXPECT_EQ(reader["information"]["protocols"], json::array({"ISO 18000-6C"})) << reader;
  }
  const std::multiset<std::string> expected{"serial " + dir + "/ttyA 57600",
                                            "serial " + dir + "/ttyB 115200",
                                            "tcp 127.0.0.1:" + port, "usb", "usb"};
  EXPECT_EQ(where, expected) << ran.out;
  EXPECT_EQ(data["count"], 5);

  // Text, and nothing where nothing answers: exit 3.
  ran = quorlin_cli({"scan", "--no-serial", "--no-usb", "--hosts", "127.0.0.1", "--port", port});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  EXPECT_NE(ran.out.find("tcp 127.0.0.1:" + port + "\naddress    0x00\n"), std::string::npos)
      << ran.out;
  EXPECT_NE(ran.out.find("1 readers found"), std::string::npos) << ran.out;
  EXPECT_EQ(ran.err, "") << "no progress line on a pipe";
  ran = quorlin_cli({"--json", "scan", "--no-usb", "--serial-glob", dir + "/none*", "--hosts",
                     "127.0.0.2", "--port", port});
  EXPECT_EQ(ran.exit_code, 3) << ran.err;
  EXPECT_EQ(json::parse(ran.out)["count"], 0);
  std::filesystem::remove_all(dir);
}

TEST(CliScan, RefusesBadHostLists) {
  for (const char* hosts : {"127.0.0.1,,127.0.0.2", "127.0.0.9-127.0.0.1", "10.0.0.0-10.0.255.255",
                            "127.0.0.1-x", "a-b"}) {
    SCOPED_TRACE(hosts);
    const Ran ran = quorlin_cli({"scan", "--no-serial", "--no-usb", "--hosts", hosts});
    EXPECT_EQ(ran.exit_code, 2);
    EXPECT_EQ(ran.err.rfind("quorlin: scan: --hosts: ", 0), 0u) << ran.err;
  }
}

// The tool with stdout and stderr on a terminal, as a person runs it:
// everything it wrote there, and its exit code.
Ran on_terminal(const std::vector<std::string>& args) {
  Ran ran;
  int master = -1;
  int slave = -1;
  winsize size{24, 120, 0, 0};
  if (openpty(&master, &slave, nullptr, nullptr, &size) != 0) return ran;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, slave, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, slave, STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, master);
  std::vector<std::string> argv_text = quorlin::test::program_command(QUORLIN_CLI_PATH);
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  const int spawned =
      posix_spawn(&pid, argv_text.front().c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(slave);
  if (spawned != 0) {
    close(master);
    return ran;
  }
  // Read until the terminal's last writer has gone (EIO), within 60 s.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  char buffer[4096];
  bool ended = false;
  while (!ended && std::chrono::steady_clock::now() < deadline) {
    pollfd readable{master, POLLIN, 0};
    if (poll(&readable, 1, 200) <= 0) continue;
    const ssize_t n = read(master, buffer, sizeof buffer);
    ended = n <= 0;
    if (!ended) ran.out.append(buffer, static_cast<std::size_t>(n));
  }
  close(master);
  // It has closed the terminal: it is ending.
  if (!ended) kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  if (ended && WIFEXITED(status)) ran.exit_code = WEXITSTATUS(status);
  return ran;
}

// Long operations count on a terminal (redrawn in place with \r) and say
// nothing of it with --json or in a pipe.
TEST(CliProgress, OnATerminalOnlyAndNeverInJson) {
  SimProcess field;
  ASSERT_TRUE(field.start({"--tcp", "0", "--tags", "600", "--calibration-ms", "600"}));
  const std::string tcp = tcp_of(field);
  SimProcess buffered;
  ASSERT_TRUE(buffered.start({"--tcp", "0", "--tags", "300"}));
  const std::string buffer_tcp = tcp_of(buffered);
  const std::string port = std::to_string(field.tcp_port());
  struct Case {
    std::vector<std::string> args;
    std::string progress;  // what the line shows
  };
  const std::vector<Case> cases{
      {{"--tcp", tcp, "inventory"}, "\rinventory: 2, "},
      {{"scan", "--no-serial", "--no-usb", "--hosts", "127.0.0.1-127.0.0.3", "--port", port},
       "\rscan: 1/3, 0 found, "},
      {{"--tcp", buffer_tcp, "buffer", "drain"}, "\rbuffer drain: reading the buffer, up to "},
      {{"--tcp", tcp, "cal", "auto-table"}, "\rAutoTable: calibrating, up to "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    // Something to drain, each time.
    ASSERT_EQ(quorlin_cli({"--tcp", buffer_tcp, "buffer", "inventory"}).exit_code, 0);
    const Ran shown = on_terminal(c.args);
    EXPECT_EQ(shown.exit_code, 0) << shown.out;
    if (c.args.back() == "drain") {
      EXPECT_NE(shown.out.find("300 tags"), std::string::npos);
    }
    EXPECT_NE(shown.out.find(c.progress), std::string::npos) << shown.out;
    std::vector<std::string> json_args{"--json"};
    json_args.insert(json_args.end(), c.args.begin(), c.args.end());
    const Ran quiet = on_terminal(json_args);
    EXPECT_EQ(quiet.out.find('\r' + c.progress.substr(1, 6)), std::string::npos) << quiet.out;
    const Ran piped = quorlin_cli(c.args);
    EXPECT_EQ(piped.err.find('\r'), std::string::npos) << piped.err;
  }
}

}  // namespace

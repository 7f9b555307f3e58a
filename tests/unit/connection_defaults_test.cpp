// The quorlin tool's connection defaults: the file's and the environment's
// values and errors, and which source wins.
#include "tools/cli/connection_defaults.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

using quorlin::cli::apply_defaults;
using quorlin::cli::ConnectionDefaults;
using quorlin::cli::ConnectionOptions;
using quorlin::cli::GivenOptions;

TEST(ConnectionDefaults, FileValuesAndErrors) {
  struct Case {
    const char* text;
    const char* error;  // nullptr: parses
  };
  const std::vector<Case> cases{
      {"tcp = \"reader.local:6000\"\nbaud = 115200\naddress = 0x05\n", nullptr},
      {"serial = \"/dev/ttyUSB0\"\nbaud = \"9600\"\naddress = \"0xFF\"\n", nullptr},
      {"usb = true\nusb_dir = \"/run/q\"\n", nullptr},
      {"com = 3\ndevice = \"/dev/ttyS9\"\nbaud = 6\n", nullptr},
      {"", nullptr},
      {"# only a comment\n", nullptr},
      {"tcp = \"a:6000\"\nbuad = 9600\n", "cli.toml:2: buad: unknown key"},
      {"baud = 9601\n", "cli.toml:1: baud: wants a baud rate"},
      {"address = 256\n", "cli.toml:1: address: wants an address 0 to 255"},
      {"address = -1\n", "cli.toml:1: address: wants an address"},
      {"com = 0\n", "cli.toml:1: com: wants a COM number 1 to 255"},
      {"usb = \"maybe\"\n", "cli.toml:1: usb: wants true or false"},
      {"\n\ntcp = [\"a\"]\n", "cli.toml:3: tcp: wants a string"},
      {"[reader]\ntcp = \"a:1\"\n", "cli.toml:1: reader: wants a string"},
      {"tcp = \"a\nb\"\n", "cli.toml:1: "},
      {"tcp = \"a\"\ntcp = \"b\"\n", "cli.toml:2: "},
      {"baud = 1e400\n", "cli.toml:1: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ConnectionDefaults defaults;
    std::string error;
    const bool parsed = quorlin::cli::parse_defaults_toml(c.text, "cli.toml", &defaults, &error);
    if (c.error == nullptr) {
      EXPECT_TRUE(parsed) << error;
    } else {
      EXPECT_FALSE(parsed);
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    }
  }
  ConnectionDefaults d;
  std::string error;
  ASSERT_TRUE(quorlin::cli::parse_defaults_toml(
      "tcp = \"reader.local:6000\"\nbaud = 115200\naddress = 0x05\n", "f", &d, &error));
  EXPECT_EQ(d.tcp, "reader.local:6000");
  EXPECT_EQ(d.baud, 6);
  EXPECT_EQ(d.address, 5);
  EXPECT_FALSE(d.serial.has_value());
}

TEST(ConnectionDefaults, EnvironmentValuesAndErrors) {
  std::map<std::string, std::string> env{{"QUORLIN_SERIAL", "/dev/ttyACM0"},
                                         {"QUORLIN_BAUD", "38400"},
                                         {"QUORLIN_ADDRESS", ""},
                                         {"QUORLIN_USB", "no"}};
  const auto get = [&env](const char* name) -> const char* {
    const auto found = env.find(name);
    return found == env.end() ? nullptr : found->second.c_str();
  };
  ConnectionDefaults d;
  std::string error;
  ASSERT_TRUE(quorlin::cli::defaults_from_environment(get, &d, &error)) << error;
  EXPECT_EQ(d.serial, "/dev/ttyACM0");
  EXPECT_EQ(d.baud, 2);  // 38400
  EXPECT_FALSE(d.address.has_value()) << "an empty variable is unset";
  EXPECT_EQ(d.usb, false);
  env["QUORLIN_ADDRESS"] = "0x100";
  EXPECT_FALSE(quorlin::cli::defaults_from_environment(get, &d, &error));
  EXPECT_EQ(error.rfind("QUORLIN_ADDRESS: ", 0), 0u) << error;

  EXPECT_EQ(quorlin::cli::defaults_file_path(get), "");
  env["HOME"] = "/home/t";
  EXPECT_EQ(quorlin::cli::defaults_file_path(get), "/home/t/.config/quorlin/cli.toml");
  env["XDG_CONFIG_HOME"] = "/x";
  EXPECT_EQ(quorlin::cli::defaults_file_path(get), "/x/quorlin/cli.toml");
}

TEST(ConnectionDefaults, CommandLineThenEnvironmentThenFile) {
  ConnectionDefaults file;
  file.tcp = "file:6000";
  file.baud = 6;
  file.address = 7;
  ConnectionDefaults environment;
  environment.serial = "/dev/ttyUSB1";
  environment.address = 9;
  struct Case {
    const char* name;
    GivenOptions given;
    ConnectionDefaults environment;
    ConnectionOptions expected;  // from a command line with --tcp cli:6000 --baud 3 --address 1
  };
  ConnectionOptions from_line;
  from_line.tcp = "cli:6000";
  from_line.baud = 3;
  from_line.address = 1;
  const auto with = [](ConnectionOptions o, auto change) {
    change(o);
    return o;
  };
  const std::vector<Case> cases{
      {"all on the command line", {true, false, false, true, true}, environment, from_line},
      {"the environment's link replaces the file's whole",
       {false, false, false, false, false},
       environment,
       with(from_line,
            [](ConnectionOptions& o) {
              o.tcp = "";
              o.serial = "/dev/ttyUSB1";
              o.baud = 6;
              o.address = 9;
            })},
      {"the file's link when the environment names none",
       {false, false, false, true, false},
       {},
       with(from_line,
            [](ConnectionOptions& o) {
              o.tcp = "file:6000";
              o.address = 7;
            })},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionOptions options = from_line;
    if (!c.given.link) options.tcp.clear();
    apply_defaults(c.given, c.environment, file, &options);
    EXPECT_EQ(options.tcp, c.expected.tcp);
    EXPECT_EQ(options.serial, c.expected.serial);
    EXPECT_EQ(options.com, c.expected.com);
    EXPECT_EQ(options.usb, c.expected.usb);
    EXPECT_EQ(options.baud, c.expected.baud);
    EXPECT_EQ(options.address, c.expected.address);
  }
}

}  // namespace

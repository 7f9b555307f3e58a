// The quorlin tool against quorlin-sim: its --json output parsed, the
// inventory watch as a script sees it, the messages and exit codes of its
// failures, and --trace with the passwords masked.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "frame/crc16.h"
#include "tests/support/run_program.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_path.h"

namespace {

using nlohmann::json;
using quorlin::test::Ran;
using quorlin::test::SimProcess;

// The simulator lists this tag first when it starts without --tags or a scenario. Tests use it for
// plain reads and writes that need no password.
constexpr char kFirstEpc[] = "E2003412013C000000001001";
// Last of the simulator's three default tags. A write to its user bank fails with "memory locked"
// unless a password is given, so the refusal cases and the trace test both depend on it.
constexpr char kGuardedEpc[] = "300000000000000000000003";

// Runs the built tool as a child process and hands back its exit code, stdout and stderr, which is
// all these tests judge it by.
Ran quorlin_cli(const std::vector<std::string>& args) {
  return quorlin::test::run_built(QUORLIN_CLI_PATH, args);
}

// The newline that ends the text adds no empty last element: "a\nb\n" gives two lines. Blank lines
// in between are kept, so a size check also catches a stray one.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// A loopback port where nothing listens.
int closed_port() {
  // The port is left at zero in the zeroed address, so bind lets the kernel choose a free one and
  // getsockname reads back which. No listen is called, and the socket is closed before the number
  // is returned, so a connection to it is refused.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

// One simulator serves a whole suite, since starting a process for each test would be slow. What a
// test writes or switches on therefore stays for the tests after it. The suites derived from this
// class inherit the static setup, so each starts and deletes a simulator of its own.
class Cli : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sim_ = new SimProcess;
    // Port 0 lets the simulator pick a free port, which tcp_port() then reports. --pty adds the
    // serial side that the --baud and AT tests open.
    ASSERT_TRUE(sim_->start({"--tcp", "0", "--pty"}));
  }
  static void TearDownTestSuite() {
    delete sim_;
    sim_ = nullptr;
  }
  // Has to be called from a test body: the port is unknown until SetUpTestSuite has run.
  static std::string tcp() { return "127.0.0.1:" + std::to_string(sim_->tcp_port()); }
  static SimProcess* sim_;
};
SimProcess* Cli::sim_ = nullptr;

TEST_F(Cli, InfoAsJson) {
  const Ran ran = quorlin_cli({"--tcp", tcp(), "--json", "info"});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  const json info = json::parse(ran.out);
  EXPECT_EQ(info["address"], 0);
  EXPECT_EQ(info["information"], "03010F023E001E0A01000000");
  EXPECT_EQ(info["scan_time_ms"], 1000);
  // Over TCP the tool reports the port number itself as the port index.
  EXPECT_EQ(info["port_index"], sim_->tcp_port());
}

TEST_F(Cli, InventoryReadAndWriteAsJsonWithTheGlobalOptionsAfterTheVerb) {
  // Here the global options follow the verb, while the later commands put them before it; both
  // orders have to parse.
  Ran ran = quorlin_cli({"inventory", "--json", "--tcp", tcp()});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  const json inventory = json::parse(ran.out);
  // Fatal on purpose: the lines below index a const json array, and reading past its end is
  // undefined.
  ASSERT_EQ(inventory["count"], 3);
  EXPECT_EQ(inventory["tags"][0]["epc"], kFirstEpc);
  EXPECT_EQ(inventory["tags"][2]["epc"], kGuardedEpc);

  // The EPC with 0x, the bank by name in any case.
  ran = quorlin_cli({"--tcp", tcp(), "--json", "read", "--epc", std::string("0x") + kFirstEpc,
                     "--bank", "TID", "--words", "4"});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  const json read = json::parse(ran.out);
  EXPECT_EQ(read["words"], 4);
  // Four words are 16 hex digits. Only the first 8 are pinned, so the rest of the TID may vary.
  EXPECT_EQ(read["data"].get<std::string>().substr(0, 8), "E2801105");

  // The EPC is the first tag's, now with colons, and the data has a space, so this covers the
  // separators the hex options accept. CAFE F00D is four bytes, which makes the two words expected
  // below.
  ran = quorlin_cli({"--tcp", tcp(), "--json", "write", "--epc",
                     "E2:00:34:12:01:3C:00:00:00:00:10:01", "--bank", "user", "--addr", "4",
                     "--data", "CAFE F00D"});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  EXPECT_EQ(json::parse(ran.out)["words_written"], 2);
  // Reads the same two words back in a new process, naming the bank by number: 3 has to mean the
  // same bank as "user" above. The answer comes without the space that was typed.
  ran = quorlin_cli({"--tcp", tcp(), "--json", "read", "--epc", kFirstEpc, "--bank", "3", "--addr",
                     "4", "--words", "2"});
  EXPECT_EQ(json::parse(ran.out)["data"], "CAFEF00D");
}

TEST_F(Cli, InventoryByMaskOverAPtyWithTheBaudRate) {
  // The mask reads as bank, start bit, bit count and value. The EPC starts at bit 0x20 of its
  // bank, so 8 bits from there are its first byte, and 30 matches the guarded tag but not the
  // first one, which starts with E2.
  const Ran ran = quorlin_cli({"--serial", sim_->pty(), "--baud", "57600", "--json", "inventory",
                               "--mask", "epc:0x20:8:30"});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  const json inventory = json::parse(ran.out);
  ASSERT_EQ(inventory["count"], 1);
  EXPECT_EQ(inventory["tags"][0]["epc"], kGuardedEpc);
}

// Piped, the watch prints each tag once: EPC, first-seen time, read count.
TEST_F(Cli, WatchPrintsEachNewTagOnceAndEndsByCountOrDuration) {
  // --count limits rounds, not tags. The tags are seen again in the second and third rounds, yet
  // stdout must still hold three lines.
  Ran ran = quorlin_cli({"--tcp", tcp(), "inventory", "--watch", "--count", "3"});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  const std::vector<std::string> lines = lines_of(ran.out);
  ASSERT_EQ(lines.size(), 3u) << ran.out;
  // A carriage return would mean a line redrawn in place, which suits a terminal but spoils piped
  // output.
  EXPECT_EQ(ran.out.find('\r'), std::string::npos);
  std::istringstream first(lines[0]);
  std::string epc, seen;
  int reads = 0;
  first >> epc >> seen >> reads;
  EXPECT_EQ(epc, kFirstEpc);
  // The time itself changes from run to run, so only its length is compared with a sample of the
  // same format, 24 characters.
  EXPECT_EQ(seen.size(), std::string("2025-01-01T00:00:00.000Z").size()) << seen;
  // The line is printed at first sight of the tag, so the count is 1 although two more rounds
  // follow.
  EXPECT_EQ(reads, 1);
  // The summary goes to stderr, which keeps stdout to tag lines a script can read.
  EXPECT_NE(ran.err.find("3 unique tags, 3 rounds, 0 failed"), std::string::npos) << ran.err;

  // A duration starts the watch even without --watch. In this mode --json gives one object for
  // each tag on its own line, not the single object with "tags" and "count" of a plain inventory.
  ran = quorlin_cli({"--tcp", tcp(), "--json", "inventory", "--duration", "0.3"});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  const std::vector<std::string> json_lines = lines_of(ran.out);
  ASSERT_EQ(json_lines.size(), 3u);
  const json tag = json::parse(json_lines[2]);
  EXPECT_EQ(tag["epc"], kGuardedEpc);
  EXPECT_EQ(tag["reads"], 1);
  EXPECT_TRUE(tag["first_seen"].is_string());
}

// Uses its own simulator, because the fault would otherwise hit whichever test of the shared one
// ran next.
TEST(CliWatch, CountsAFailedRoundAndGoesOn) {
  SimProcess sim;
  // The fault silences command 0x01 once. Opening the reader probes with 0x21, as the trace test
  // shows, so the open succeeds and the fault is left for the first inventory round.
  ASSERT_TRUE(sim.start({"--tcp", "0", "--fault", "0x01:silent,times=1"}));
  const Ran ran = quorlin_cli(
      {"--tcp", "127.0.0.1:" + std::to_string(sim.tcp_port()), "inventory", "--count", "2"});
  // One lost round does not fail the watch: round 2 finds all three tags and the exit code stays
  // 0.
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
  EXPECT_EQ(lines_of(ran.out).size(), 3u);
  EXPECT_NE(ran.err.find("round 1 failed: ResultCommError (0x30)"), std::string::npos) << ran.err;
  // The failed round is included in the total, so --count 2 ends after one failure and one
  // success.
  EXPECT_NE(ran.err.find("3 unique tags, 2 rounds, 1 failed"), std::string::npos) << ran.err;
}

// 450 tags outgrow one reply: the field is split by EPC bits and every
// tag comes; only tags that no bit divides still fail, saying why.
TEST(CliInventory, AReplyThatOutgrowsTheBufferIsSplitOrSaysSo) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0", "--tags", "450"}));
  const std::string tcp = "127.0.0.1:" + std::to_string(sim.tcp_port());
  Ran ran = quorlin_cli({"--tcp", tcp, "inventory"});
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
  // The newlines on both sides make the summary a line of its own, so a number such as 1450 could
  // not match.
  EXPECT_NE(ran.out.find("\n450 tags\n"), std::string::npos);
  // rfind from position 0 can match only at the very start, which makes this a "starts with" test.
  // The text after it, how the field was split, is left open.
  EXPECT_EQ(ran.err.rfind("quorlin: inventory: the field outgrew one reply; took it in ", 0), 0u)
      << ran.err;
  // Tags 256 and up: EPC byte 10 (bank bit 0x70, behind CRC and PC) is 1.
  ran = quorlin_cli({"--tcp", tcp, "--json", "inventory", "--mask", "epc:0x70:8:01"});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  // Byte 10 comes from (0x70 - 0x20) / 8. It holds the high byte of the tag's number, so the mask
  // selects tags 256 to 450: 450 - 255 = 195 tags.
  EXPECT_EQ(json::parse(ran.out)["count"], 450 - 255);

  // 470 tags of one EPC: no mask divides them.
  std::string path = quorlin::test::temp_template("twins");
  // mkstemp creates the file and writes its final name into the string, so path must be a
  // modifiable copy. The descriptor is not needed, as the stream below opens the file by name.
  const int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  close(fd);
  json twins{{"tags", json::array()}};
  for (int i = 0; i < 470; ++i) twins["tags"].push_back({{"epc", "AABBCCDDEEFF001122334455"}});
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the simulator is told to load it.
  std::ofstream(path) << twins.dump();
  SimProcess alike;
  ASSERT_TRUE(alike.start({"--tcp", "0", "--scenario", path}));
  ran = quorlin_cli({"--tcp", "127.0.0.1:" + std::to_string(alike.tcp_port()), "inventory"});
  // Removed before the checks, so a failed one leaves no file behind.
  std::remove(path.c_str());
  EXPECT_EQ(ran.exit_code, 1);
  // Compares the whole of stderr, so the note about splitting that the 450 tags produced must not
  // appear here as well.
  EXPECT_EQ(ran.err,
            "quorlin: inventory: the reply outgrew 6000 bytes, and no EPC mask bit divides its "
            "tags\n");
}

// One command line that must fail, with the exit code and the message a user would see.
struct Refusal {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits and
  // underscores.
  const char* name;
  // The words SIM and CLOSED stand for addresses that are known only at run time; the test body
  // replaces them.
  std::vector<std::string> args;
  // In these cases 1 means the reader or tag refused, 2 that the command line was wrong, and 3
  // that the reader could not be opened.
  int exit_code;
  std::string message;  // the whole first line on stderr, or its start
};
// Test names and failures show the case's name.
void PrintTo(const Refusal& c, std::ostream* out) {
  *out << c.name;
}

// Cli is already a gtest Test, so the parameter comes from WithParamInterface; TestWithParam would
// bring in a second Test base.
class CliRefuses : public Cli, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CliRefuses, WithAMessageToActOnAndItsExitCode) {
  const Refusal& r = GetParam();
  std::vector<std::string> args;
  for (const std::string& a : r.args) {
    // Only an argument equal to the whole word is replaced. The substitution cannot happen in the
    // case list, which is built before any simulator has a port.
    args.push_back(a == "SIM"      ? tcp()
                   : a == "CLOSED" ? "127.0.0.1:" + std::to_string(closed_port())
                                   : a);
  }
  const Ran ran = quorlin_cli(args);
  EXPECT_EQ(ran.exit_code, r.exit_code) << ran.err;
  // Cuts stderr to the length of the expected text. A message ending in a newline therefore pins
  // the complete first line, and one without it pins just the start.
  EXPECT_EQ(ran.err.substr(0, r.message.size()), r.message) << ran.err;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, CliRefuses,
    ::testing::Values(
        Refusal{"no_link", {"info"}, 2, "quorlin: give --com, --serial, --tcp or --usb\n"},
        Refusal{"tcp_port",
                {"--tcp", "127.0.0.1:80", "info"},
                2,
                "quorlin: --tcp: TCP port must be 1024 to 65535\n"},
        Refusal{"missing_device",
                {"--serial", "/nonexistent/quorlin-port", "info"},
                3,
                "quorlin: open: cannot open /nonexistent/quorlin-port: No such file or "
                "directory\n"},
        Refusal{"com_mapped_to_missing_device",
                {"--com", "200", "--device", "/nonexistent/quorlin-port", "info"},
                3,
                "quorlin: open: cannot open /nonexistent/quorlin-port: No such file or "
                "directory\n"},
        Refusal{"nothing_listens",
                {"--tcp", "CLOSED", "info"},
                3,
                "quorlin: open: cannot connect to 127.0.0.1:"},
        Refusal{"unknown_host",
                {"--tcp", "no-such-host.invalid:6000", "info"},
                3,
                "quorlin: open: cannot resolve no-such-host.invalid: "},
        Refusal{"wrong_address",
                {"--tcp", "SIM", "--address", "5", "info"},
                3,
                "quorlin: open: no answer at address 5; try --address 255\n"},
        Refusal{"no_usb_driver",
                {"--usb", "--usb-dir", "/nonexistent/quorlin-usb", "info"},
                3,
                "quorlin: open: no USB reader: /nonexistent/quorlin-usb: No such file or "
                "directory"},
        Refusal{"too_many_words",
                {"--tcp", "SIM", "read", "--epc", kFirstEpc, "--words", "126"},
                2,
                "--words: at most 125 words in one read"},
        Refusal{"bank_name",
                {"--tcp", "SIM", "read", "--epc", kFirstEpc, "--bank", "usr"},
                2,
                "--bank: wants reserved, epc, tid, user or a number 0 to 255"},
        Refusal{
            "baud", {"--tcp", "SIM", "--baud", "12345", "info"}, 2, "--baud: wants a baud rate"},
        Refusal{"odd_hex",
                {"--tcp", "SIM", "read", "--epc", "E20"},
                2,
                "quorlin: read: --epc wants whole words of hex"},
        Refusal{"tag_error",
                {"--tcp", "SIM", "write", "--epc", kGuardedEpc, "--bank", "user", "--data", "0102"},
                1,
                "quorlin: write: tag error 0x04: memory locked\n"},
        Refusal{"no_tag",
                {"--tcp", "SIM", "read", "--epc", "1234"},
                1,
                "quorlin: read: reader status 0xFB: no tag answered\n"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// A family verb against the simulator over TCP with the global --json
// (unless it gives its own): its exit code and the keys its one object
// carries.
struct JsonVerb {
  const char* name;
  // The verb with its own arguments. It may carry --json itself, and the test then leaves the
  // global one out.
  std::vector<std::string> verb;
  int exit_code;
  // Keys that must be present. Others may appear too, so a new key in the output does not break a
  // case.
  std::vector<std::string> keys;
};
// Test names and failures show the case's name.
void PrintTo(const JsonVerb& c, std::ostream* out) {
  *out << c.name;
}

class CliJson : public Cli, public ::testing::WithParamInterface<JsonVerb> {};

TEST_P(CliJson, PrintsOneObjectWithItsKeys) {
  const JsonVerb& v = GetParam();
  std::vector<std::string> args{"--tcp", tcp()};
  // Adding the flag in both places would hide a verb that ignores its own --json, so the global
  // one is added only when the verb has none.
  if (std::find(v.verb.begin(), v.verb.end(), "--json") == v.verb.end()) args.push_back("--json");
  args.insert(args.end(), v.verb.begin(), v.verb.end());
  const Ran ran = quorlin_cli(args);
  ASSERT_EQ(ran.exit_code, v.exit_code) << ran.err;
  const std::vector<std::string> lines = lines_of(ran.out);
  // One line means the object is printed compactly; output spread over several lines would fail
  // here before being parsed.
  ASSERT_EQ(lines.size(), 1u) << ran.out;
  const json object = json::parse(lines[0]);
  ASSERT_TRUE(object.is_object()) << ran.out;
  for (const std::string& key : v.keys) {
    EXPECT_TRUE(object.contains(key)) << key << " in " << ran.out;
  }
}

// The cases share one simulator, so only exit codes and key names are checked, not values that an
// earlier case could change. The two own_flag cases repeat a verb with --json placed after it.
INSTANTIATE_TEST_SUITE_P(
    Families, CliJson,
    ::testing::Values(
        JsonVerb{"privacy_check", {"privacy", "check"}, 0, {"privacy_state"}},
        // No alarm has an exit code of its own, apart from the failures'.
        JsonVerb{"eas_alarm", {"eas", "alarm"}, 4, {"alarm"}},
        JsonVerb{"buffer_inventory", {"buffer", "inventory"}, 0, {"first_count", "second_count"}},
        JsonVerb{"buffer_count", {"buffer", "count"}, 0, {"count"}},
        JsonVerb{"buffer_read", {"buffer", "read"}, 0, {"tags", "count"}},
        JsonVerb{"buffer_savelen", {"buffer", "savelen"}, 0, {"save_length"}},
        JsonVerb{"iso6b_inventory", {"6b", "inventory"}, 0, {"uids", "count"}},
        JsonVerb{"iso6b_read", {"6b", "read", "--uid", "E004010000000001"}, 0, {"data", "bytes"}},
        JsonVerb{"cal_dac", {"cal", "dac"}, 0, {"dac"}},
        JsonVerb{"cal_dump", {"cal", "dump"}, 0, {"dac", "qs", "ad_0", "adjustment"}},
        JsonVerb{"cal_dump_own_flag", {"cal", "dump", "--json"}, 0, {"dac"}},
        JsonVerb{"rf_output_off", {"rf-output", "off"}, 0, {"answer"}},
        JsonVerb{"config_get",
                 {"config", "get"},
                 0,
                 {"address", "information", "serial_number", "scan_time_ms"}},
        JsonVerb{"config_get_own_flag", {"config", "get", "--json"}, 0, {"address"}},
        JsonVerb{"config_set", {"config", "set", "buzzer", "0", "0", "0"}, 0, {"ok"}},
        JsonVerb{"tag_buffer", {"tag-buffer"}, 0, {"bytes", "records"}},
        JsonVerb{"send", {"send", "0x21"}, 0, {"sent", "reply", "status", "crc_ok", "data"}}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// The AT module over the pty: on, a command line, off again.
TEST_F(Cli, AtModeAndAtAsJson) {
  const std::vector<std::string> serial{"--serial", sim_->pty(), "--json"};
  // Takes the verb by value because it puts the serial options in front of it. Each call is a
  // separate process, so AT mode has to last in the simulator from one call to the next.
  const auto run = [&serial](std::vector<std::string> verb) {
    verb.insert(verb.begin(), serial.begin(), serial.end());
    return quorlin_cli(verb);
  };
  Ran ran = run({"at-mode", "on"});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  // Compares the complete object, so an extra key would fail.
  EXPECT_EQ(json::parse(ran.out), json({{"ok", true}}));
  ran = run({"at", "AT+CSQ"});
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
  const json answer = json::parse(ran.out);
  // Only the types are checked; what the module answers is left open.
  EXPECT_TRUE(answer["answer"].is_string()) << ran.out;
  EXPECT_TRUE(answer["text"].is_string()) << ran.out;
  // The simulator is shared, so leaving AT mode on would affect later tests that use the same pty.
  ran = run({"at-mode", "off"});
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
}

// Streaming: one object per frame, then the summary.
TEST(CliListen, PrintsOneObjectPerLineWithTheGlobalJson) {
  // A simulator of its own keeps --start and --stop from changing the reader that other tests
  // share.
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0"}));
  const Ran ran = quorlin_cli({"--tcp", "127.0.0.1:" + std::to_string(sim.tcp_port()), "--json",
                               "listen", "--count", "1", "--start", "--stop"});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  const std::vector<std::string> lines = lines_of(ran.out);
  // At least one frame and the summary are needed for front() and back() to be different lines.
  // More frame lines are allowed.
  ASSERT_GE(lines.size(), 2u) << ran.out;
  EXPECT_TRUE(json::parse(lines.front()).contains("epc")) << ran.out;
  EXPECT_TRUE(json::parse(lines.back()).contains("summary")) << ran.out;
}

// Every family opens through the same path: the device and the OS error,
// or the address that did not answer, and exit code 3.
TEST_F(Cli, FailedOpensNameTheDeviceInEveryFamily) {
  // One harmless command for each family. A new family should be added here, so that its open
  // errors are held to the same wording.
  const std::vector<std::vector<std::string>> verbs = {
      {"privacy", "check"}, {"buffer", "count"}, {"6b", "inventory"}, {"cal", "dac"},
      {"at", "AT"},         {"send", "0x21"},    {"config", "get"},   {"listen", "--count", "1"},
      {"tag-buffer"},       {"eas", "alarm"}};
  for (const std::vector<std::string>& verb : verbs) {
    // Names the family in a failure message, since the loop runs them all inside one test.
    SCOPED_TRACE(verb[0]);
    std::vector<std::string> args{"--serial", "/nonexistent/quorlin-port", "--json"};
    args.insert(args.end(), verb.begin(), verb.end());
    Ran ran = quorlin_cli(args);
    EXPECT_EQ(ran.exit_code, 3) << ran.err;
    EXPECT_EQ(ran.err,
              "quorlin: open: cannot open /nonexistent/quorlin-port: No such file or directory\n");
    // With --json the failure is also one object on stdout.
    EXPECT_EQ(json::parse(ran.out),
              json({{"error", "open"},
                    {"code", 3},
                    {"text", "cannot open /nonexistent/quorlin-port: No such file or directory"}}));
    // Each wrong address waits out a receive: a few families only.
    if (verb[0] != "6b" && verb[0] != "cal" && verb[0] != "config") continue;
    // The simulator answers at address 0, as the info test shows, so nothing replies at 5. The
    // device exists this time, and the message must give the address instead.
    args = {"--tcp", tcp(), "--address", "5"};
    args.insert(args.end(), verb.begin(), verb.end());
    ran = quorlin_cli(args);
    EXPECT_EQ(ran.exit_code, 3) << ran.err;
    EXPECT_EQ(ran.err, "quorlin: open: no answer at address 5; try --address 255\n");
  }
}

TEST_F(Cli, VersionAndExitCodesInTheHelp) {
  Ran ran = quorlin_cli({"--version"});
  EXPECT_EQ(ran.exit_code, 0);
  // The expected version comes from the library this test links, so a version bump needs no edit
  // here.
  EXPECT_EQ(ran.out, std::string("quorlin ") + GetLibraryVersion() + "\n");
  ran = quorlin_cli({"--help"});
  EXPECT_EQ(ran.exit_code, 0);
  EXPECT_NE(ran.out.find("Exit codes: 0 success; 1 "), std::string::npos) << ran.out;
}

TEST_F(Cli, TraceShowsEveryFrameWithThePasswordMasked) {
  // The password is what lets this write to the guarded tag succeed, and it is also the secret
  // that must not show in the trace.
  const Ran ran = quorlin_cli({"--tcp", tcp(), "--trace", "write", "--epc", kGuardedEpc, "--bank",
                               "user", "--data", "0102", "--password", "12345678"});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  const std::vector<std::string> lines = lines_of(ran.err);
  ASSERT_EQ(lines.size(), 4u) << ran.err;  // the probe and its reply, the write and its reply
  // Each line starts with its UTC time, RFC 3339 with milliseconds.
  const std::size_t stamp = std::string("2025-01-01T00:00:00.000Z").size();
  // Checks for the Z at index 23, the last character of a 24-character time. The fixed width lets
  // the checks below cut the time off by length.
  for (const std::string& line : lines) EXPECT_EQ(line[stamp - 1], 'Z') << line;
  const std::string prefix = " TCP" + std::to_string(sim_->tcp_port());
  // The first byte is a length that leaves itself out: 04 stands for the four bytes after it, the
  // last two being the CRC.
  EXPECT_EQ(lines[0].substr(stamp), prefix + " > 04 FF 21 19 95");
  // The library masks the password as 00 and recomputes the CRC.
  const std::string sent = prefix +
                           " > 1A 00 03 01 06 30 00 00 00 00 00 00 00 00 00 00 03 03 00 01 02 "
                           "00 00 00 00 ";
  const std::string masked_note = " (secrets masked)";
  // Fatal, because the offsets used below hold only if the line begins exactly like this.
  ASSERT_EQ(lines[2].substr(stamp, sent.size()), sent);
  // The 5 is the CRC as text: two hex bytes and the space between them. Its value is not written
  // out here but checked by calculation below.
  ASSERT_EQ(lines[2].size(), stamp + sent.size() + 5 + masked_note.size()) << lines[2];
  EXPECT_EQ(lines[2].substr(stamp + sent.size() + 5), masked_note);
  std::vector<std::uint8_t> frame;
  // Starts after the time, the prefix and the three characters of " > ", and runs to the end of
  // the CRC, leaving out the note about masking.
  std::istringstream hex(
      lines[2].substr(stamp + prefix.size() + 3, sent.size() - prefix.size() - 3 + 5));
  for (std::string byte; hex >> byte;)
    frame.push_back(static_cast<std::uint8_t>(std::stoul(byte, nullptr, 16)));
  // The length byte 1A is 26, and with that byte itself the frame has 27 bytes, 0x1B.
  ASSERT_EQ(frame.size(), 0x1Bu);
  // Running the CRC over a frame together with its own CRC gives 0 when the two agree, so no
  // separate expected value is needed.
  EXPECT_EQ(quorlin::crc16(frame.data(), frame.size()), 0) << "the masked frame's CRC checks";
  EXPECT_EQ(lines[3].substr(stamp, prefix.size() + 2), prefix + " <");
  // The trace prints bytes with spaces between them, so the password is searched for in that form,
  // over all four lines.
  EXPECT_EQ(ran.err.find("12 34 56 78"), std::string::npos);
}

}  // namespace

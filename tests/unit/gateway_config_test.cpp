// The gateway's configuration parser: a good file in full, and a table of
// bad files with the message each must give (file, line, key, expected).
#include <gtest/gtest.h>

#include <string>

#include "tools/gateway/config_parse.h"

namespace {

using quorlin::gateway::LinkKind;
using quorlin::gateway::Milliseconds;
using quorlin::gateway::Mode;
using quorlin::gateway::parse_config;
using quorlin::gateway::parse_duration;

// Feeds TOML text to parse_config and checks either the values it gives or the wording of its
// errors. A good file yields a config and no errors; a bad one yields errors and no config, so a
// test looks at one before it uses the other. The full sample sets most options away from their
// defaults and the minimal one shows the defaults themselves. Durations are also tested apart from
// any file, and load_config is tested on real paths.
constexpr const char* kFull = R"(
[gateway]
name = "dock-3"
heartbeat_every = "10s"
table_capacity = 500
stop_bound = "2s"
capture = "/var/lib/quorlin-gateway/site.pcapng"

[reconnect]
initial = "250ms"
max = "1m"
jitter = 0.1

[output.stdout]

[output.mqtt]
host = "127.0.0.1"
port = 1884
password_env = "QUORLIN_MQTT_PASSWORD"

[store]
path = "/var/lib/quorlin-gateway/state.db"
retention = "3d"

[[reader]]
name = "door-1"
tcp = "192.168.1.190:6000"
zone = "dock"
depart_after = "5s"
report_every = "1s"
q = 6
session = 1
antenna_mask = 3
read_tid = true
tid_words = 4
mask = { bank = 1, bit_address = 32, data = "E200" }

[[reader]]
name = "door-2"
serial = "/dev/ttyUSB0"
baud = 115200
address = 3
mode = "active"
raw = true

[[reader]]
name = "shelf"
usb = 0
mode = "buffer"
interval = "2s"
)";

TEST(GatewayConfig, AFullFileGivesEveryValue) {
  const auto parsed = parse_config(kFull, "gw.toml");
  // This has to be an ASSERT, since the next line dereferences the config. The streamed front() is
  // evaluated just when the check fails, so an empty list does no harm.
  ASSERT_TRUE(parsed.errors.empty()) << parsed.errors.front();
  const auto& c = *parsed.config;
  EXPECT_EQ(c.name, "dock-3");
  EXPECT_EQ(c.heartbeat_every, std::chrono::seconds(10));
  EXPECT_EQ(c.table_capacity, 500u);
  EXPECT_EQ(c.stop_bound, Milliseconds(2000));
  EXPECT_EQ(c.capture, "/var/lib/quorlin-gateway/site.pcapng");
  EXPECT_EQ(c.reconnect.initial, Milliseconds(250));
  // Durations are compared in milliseconds whatever unit the file used: "1m" becomes 60 × 1000 =
  // 60000.
  EXPECT_EQ(c.reconnect.max, Milliseconds(60000));
  EXPECT_DOUBLE_EQ(c.reconnect.jitter, 0.1);
  EXPECT_TRUE(c.stdout_output.enabled);
  EXPECT_TRUE(c.mqtt.enabled);
  EXPECT_EQ(c.mqtt.port, 1884);
  EXPECT_EQ(c.mqtt.password_env, "QUORLIN_MQTT_PASSWORD");
  // "3d" is 3 × 24 = 72 hours.
  EXPECT_EQ(c.store.retention, std::chrono::hours(72));
  ASSERT_EQ(c.readers.size(), 3u);
  const auto& door1 = c.readers[0];
  EXPECT_EQ(door1.link.kind, LinkKind::kTcp);
  EXPECT_EQ(door1.link.host, "192.168.1.190");
  EXPECT_EQ(door1.link.port, 6000);
  // door-1 sets neither mode nor address, so this value and the 0xFF below are defaults inside an
  // otherwise full file.
  EXPECT_EQ(door1.mode, Mode::kPoll);
  EXPECT_EQ(door1.address, 0xFF);
  EXPECT_EQ(door1.presence.zone, "dock");
  EXPECT_EQ(door1.presence.depart_after, Milliseconds(5000));
  EXPECT_EQ(door1.presence.report_every, Milliseconds(1000));
  EXPECT_EQ(door1.poll.q, 6);
  EXPECT_EQ(door1.poll.session, 1);
  EXPECT_EQ(door1.poll.antenna_mask, 3);
  EXPECT_TRUE(door1.poll.read_tid);
  EXPECT_EQ(door1.poll.tid_words, 4);
  ASSERT_TRUE(door1.poll.mask);
  EXPECT_EQ(door1.poll.mask->bit_address, 32);
  // The file gives no bit_length, so it follows from the data: "E200" is 2 bytes, hence 16 bits.
  EXPECT_EQ(door1.poll.mask->bit_length, 16);
  EXPECT_EQ(door1.poll.mask->data, (std::vector<std::uint8_t>{0xE2, 0x00}));
  const auto& door2 = c.readers[1];
  EXPECT_EQ(door2.link.kind, LinkKind::kSerial);
  EXPECT_EQ(door2.link.device, "/dev/ttyUSB0");
  EXPECT_EQ(door2.link.baud, 115200);
  EXPECT_EQ(door2.address, 3);
  EXPECT_EQ(door2.mode, Mode::kActive);
  EXPECT_TRUE(door2.presence.raw);
  EXPECT_EQ(door2.presence.depart_after, Milliseconds(30000)) << "the default";
  const auto& shelf = c.readers[2];
  EXPECT_EQ(shelf.link.kind, LinkKind::kUsb);
  EXPECT_EQ(shelf.mode, Mode::kBuffer);
  // The interval key lands in the settings of the reader's own mode: here buffer, while the
  // minimal file below reads its default from poll.
  EXPECT_EQ(shelf.buffer.interval, Milliseconds(2000));
}

TEST(GatewayConfig, TheDefaultsOfAMinimalFile) {
  const auto parsed = parse_config(
      "[output.stdout]\n[[reader]]\nname = \"a\"\ntcp = \"127.0.0.1:6000\"\n", "m.toml");
  // Asserted first because the checks below go through the config pointer-wise.
  ASSERT_TRUE(parsed.config);
  EXPECT_EQ(parsed.config->name, "gateway");
  EXPECT_EQ(parsed.config->capture, "") << "no capture";
  EXPECT_EQ(parsed.config->table_capacity, 100000u);
  // The MQTT defaults are filled in even though this file has no [output.mqtt] table.
  EXPECT_EQ(parsed.config->mqtt.queue, 100000u);
  EXPECT_EQ(parsed.config->mqtt.qos, 1);
  EXPECT_EQ(parsed.config->store.retention, std::chrono::hours(24 * 7));
  EXPECT_EQ(parsed.config->readers[0].presence.depart_after, Milliseconds(30000));
  EXPECT_EQ(parsed.config->readers[0].poll.interval, Milliseconds(100));
}

// A good reader and output, for the cases that break something else.
const std::string kReader = "[output.stdout]\n[[reader]]\nname = \"a\"\ntcp = \"127.0.0.1:6000\"\n";

// One broken file per row. The name is more than a label: the row called "TOML syntax" is compared
// by prefix alone, so renaming it changes the check.
struct BadFile {
  const char* name;
  std::string text;
  std::string message;  // the one error expected, in full
};

const std::vector<BadFile> kBadFiles = {
    {"TOML syntax", "[gateway\nname = 1\n", "bad.toml:1: "},
    {"no reader", "[output.stdout]\n", "bad.toml:1: reader: expected at least one [[reader]]"},
    {"no output", "[[reader]]\nname = \"a\"\ntcp = \"127.0.0.1:6000\"\n",
     "bad.toml:1: output: expected [output.stdout] or [output.mqtt]"},
    {"unknown key", kReader + "colour = \"red\"\n", "bad.toml:5: reader[0].colour: unknown key"},
    {"unknown top-level key", "typo = 1\n" + kReader, "bad.toml:1: typo: unknown key"},
    {"mode misspelt", kReader + "mode = \"pol\"\n",
     "bad.toml:5: reader[0].mode: expected one of poll, active, buffer"},
    {"two links", kReader + "usb = 0\n",
     "bad.toml:2: reader[0].serial|tcp|usb: expected exactly one of serial = \"/dev/...\", tcp = "
     "\"host:port\" or usb = N"},
    {"tcp without a port", "[output.stdout]\n[[reader]]\nname = \"a\"\ntcp = \"127.0.0.1\"\n",
     "bad.toml:4: reader[0].tcp: expected \"host:port\" with a port from 1024 to 65535"},
    {"tcp host with a space", "[output.stdout]\n[[reader]]\nname = \"a\"\ntcp = \"my host:6000\"\n",
     "bad.toml:4: reader[0].tcp: expected \"host:port\" with a port from 1024 to 65535"},
    {"tcp port the library does not open",
     "[output.stdout]\n[[reader]]\nname = \"a\"\ntcp = \"127.0.0.1:80\"\n",
     "bad.toml:4: reader[0].tcp: expected \"host:port\" with a port from 1024 to 65535"},
    {"baud on tcp", kReader + "baud = 9600\n",
     "bad.toml:5: reader[0].baud: only for a serial link"},
    {"unknown baud",
     "[output.stdout]\n[[reader]]\nname = \"a\"\nserial = \"/dev/x\"\nbaud = 4800\n",
     "bad.toml:5: reader[0].baud: expected 9600, 19200, 38400, 57600 or 115200"},
    {"address out of range", kReader + "address = 256\n",
     "bad.toml:5: reader[0].address: expected an integer from 0 to 255"},
    {"q as a string", kReader + "q = \"4\"\n",
     "bad.toml:5: reader[0].q: expected an integer from 0 to 15"},
    {"bad duration", kReader + "depart_after = \"30\"\n",
     "bad.toml:5: reader[0].depart_after: expected a duration such as \"500ms\", \"30s\", \"5m\", "
     "\"2h\" or \"7d\", at least 1ms"},
    {"poll option in active mode", kReader + "mode = \"active\"\nq = 4\n",
     "bad.toml:6: reader[0].q: not for mode = \"active\": the reader inventories by itself"},
    {"read_tid in buffer mode", kReader + "mode = \"buffer\"\nread_tid = true\n",
     "bad.toml:6: reader[0].read_tid: only for mode = \"poll\""},
    {"active over usb", "[output.stdout]\n[[reader]]\nname = \"a\"\nusb = 0\nmode = \"active\"\n",
     "bad.toml:5: reader[0].mode: expected poll or buffer over USB: active-mode data comes over "
     "serial or TCP"},
    {"duplicate names", kReader + "[[reader]]\nname = \"a\"\ntcp = \"127.0.0.1:6001\"\n",
     "bad.toml:5: reader[1].name: expected a name no other reader has"},
    {"name with a topic separator",
     "[output.stdout]\n[[reader]]\nname = \"a/b\"\ntcp = \"127.0.0.1:6000\"\n",
     "bad.toml:3: reader[0].name: expected a non-empty name without spaces, '/', '+' or '#'"},
    {"mask data not hex", kReader + "mask = { data = \"XY\" }\n",
     "bad.toml:5: reader[0].mask.data: expected 1 to 32 bytes of hex"},
    {"mask longer than its data", kReader + "mask = { data = \"E2\", bit_length = 9 }\n",
     "bad.toml:5: reader[0].mask.bit_length: expected no more bits than data holds"},
    {"password in the file", kReader + "[output.mqtt]\npassword = \"hunter2\"\n",
     "bad.toml:6: output.mqtt.password: a password is never kept in this file; give "
     "password_file or password_env"},
    {"certificate without its key", kReader + "[output.mqtt]\ncert_file = \"c.pem\"\n",
     "bad.toml:5: output.mqtt.cert_file: expected cert_file and key_file together"},
    {"reconnect cap below its start", kReader + "[reconnect]\ninitial = \"10s\"\nmax = \"1s\"\n",
     "bad.toml:5: reconnect.max: expected at least reconnect.initial"},
    {"jitter out of range", kReader + "[reconnect]\njitter = 2\n",
     "bad.toml:6: reconnect.jitter: expected a number from 0 to 1"},
    {"capture without a path", kReader + "[gateway]\ncapture = \"\"\n",
     "bad.toml:6: gateway.capture: expected the path of the capture file to write"},
    {"capture not a string", kReader + "[gateway]\ncapture = true\n",
     "bad.toml:6: gateway.capture: expected a string"},
    {"reader not a table array", "reader = 3\n[output.stdout]\n",
     "bad.toml:1: reader: expected [[reader]] tables"},
};

TEST(GatewayConfig, BadFilesNameTheFileLineKeyAndWhatWasExpected) {
  for (const BadFile& bad : kBadFiles) {
    SCOPED_TRACE(bad.name);
    const auto parsed = parse_config(bad.text, "bad.toml");
    EXPECT_FALSE(parsed.config);
    // Exactly one error is wanted, so a fault must not set off follow-on errors. The failure text
    // guards both indexes because the list may then be empty or hold several.
    ASSERT_EQ(parsed.errors.size(), 1u) << (parsed.errors.empty() ? "" : parsed.errors[0]) << " / "
                                        << (parsed.errors.size() > 1 ? parsed.errors[1] : "");
    // Compared by prefix first, which is the whole check for the syntax row: it fixes the file and
    // line and leaves the rest of the message open.
    EXPECT_EQ(parsed.errors[0].substr(0, bad.message.size()), bad.message);
    if (std::string(bad.name) != "TOML syntax") {
      // The other rows must match to the last character, so that extra text after the expected
      // message fails too.
      EXPECT_EQ(parsed.errors[0], bad.message);
    }
  }
}

TEST(GatewayConfig, EveryErrorOfAFileIsReported) {
  const auto parsed = parse_config(kReader + "q = 99\nmode = \"x\"\n", "bad.toml");
  // q = 99 and the unknown mode are separate faults on separate lines; parsing must carry on past
  // the first to report both.
  EXPECT_EQ(parsed.errors.size(), 2u);
}

TEST(GatewayConfig, Durations) {
  struct Row {
    const char* text;
    long long ms;  // -1: refused
  };
  // "7d" is 7 × 86,400,000 = 604,800,000 ms. The row of twelve nines would need about 8.6 × 10^19
  // ms, more than a signed 64-bit count holds, and must be refused rather than wrapped. Zero is
  // taken here, although the configuration asks for at least 1ms, so that lower bound is not this
  // function's. A bare number, a sign, a fraction, an unknown unit and empty text are refused.
  const Row rows[] = {{"0ms", 0},      {"250ms", 250},    {"30s", 30000}, {"5m", 300000},
                      {"2h", 7200000}, {"7d", 604800000}, {"30", -1},     {"s", -1},
                      {"-1s", -1},     {"1.5s", -1},      {"10y", -1},    {"999999999999d", -1},
                      {"", -1}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.text);
    // No accepted row has the value -7, so a parse that reports success without storing a result
    // is caught, even for "0ms".
    Milliseconds d{-7};
    EXPECT_EQ(parse_duration(row.text, &d), row.ms >= 0);
    if (row.ms >= 0) {
      EXPECT_EQ(d.count(), row.ms);
    }
  }
}

TEST(GatewayConfig, TheInstalledExampleIsGood) {
  // The path comes from a macro set by the build. This goes through load_config, so the example is
  // read from disk as well as parsed.
  const auto parsed = quorlin::gateway::load_config(QUORLIN_GATEWAY_EXAMPLE);
  EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front();
}

TEST(GatewayConfig, AFileThatCannotBeReadSaysSo) {
  const auto parsed = quorlin::gateway::load_config("/nonexistent/gw.toml");
  ASSERT_EQ(parsed.errors.size(), 1u);
  // No line number stands after the path, since no text was read to count lines in. The last part
  // is the system's wording for a missing file.
  EXPECT_EQ(parsed.errors[0], "/nonexistent/gw.toml: cannot read: No such file or directory");
}

}  // namespace

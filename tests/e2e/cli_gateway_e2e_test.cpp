// quorlin gateway status|tags|events against a running quorlin-gateway over
// a quorlin-sim reader (and one that never answers): the readers, the
// present tags with filters, the events of the ring and live ones, as text
// and JSON; the token from a file or the environment, refused on the
// command line, and never printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/gateway_process.h"
#include "tests/support/run_program.h"
#include "tests/support/sim_process.h"
#include "tests/support/web_certificate.h"

namespace {

using nlohmann::json;
using quorlin::test::field_control;
using quorlin::test::GatewayProcess;
using quorlin::test::Ran;
using quorlin::test::SimProcess;
using quorlin::test::wait_until;

// Upper limit for each wait. The waits end as soon as their condition holds, so a generous value
// costs time only when something fails.
constexpr std::chrono::milliseconds kWait{8000};
// Written to the gateway's tokens file and to the CLI's token file, and then searched for in the
// CLI's output to show that it does not leak.
const std::string kReadOnly = "ro-token-cli-gateway-0123456";
// The two EPCs differ from the first digit, so the prefix E280 selects this one alone, and the
// other sorts before it.
const std::string kEpc = "E28011700000020A1B2C3D4E";
const std::string kOtherEpc = "300833B2DDD9014000000001";

// Lines of a program's output, each parsed as JSON.
std::vector<json> json_lines(const std::string& text) {
  std::vector<json> out;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) out.push_back(json::parse(line, nullptr, false));
  }
  return out;
}

// Each test gets a new folder, simulator and gateway, because present tags and event ids would
// otherwise carry over from one test to the next.
class CliGatewayE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = quorlin::test::make_temp_dir("quorlin-cli-gw");
    token_file_ = folder_ + "/token";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // gateway starts and reads it.
    std::ofstream(folder_ + "/tokens") << "read-only " << kReadOnly << "\n";
    // The spaces and the second line are deliberate: the CLI has to trim the token and read no
    // further than the first line.
    std::ofstream(token_file_) << "  " << kReadOnly << "  \n# the rest is not read\n";
    // The field starts empty, and the control port lets a test add and remove tags while the
    // gateway runs. This must come before gateway_file(), which needs the simulator's port.
    ASSERT_TRUE(sim_.start({"--tcp", "0", "--tags", "0", "--control", "0"}));
    ASSERT_TRUE(gateway_.start(gateway_file()));
    int port = -1;
    // The gateway chooses its own port and tells it only in its log, so the log is read again
    // until the line appears.
    ASSERT_TRUE(wait_until([&] { return (port = listening_port()) > 0; }, kWait));
    url_ = "http://127.0.0.1:" + std::to_string(port);
    // Waits for the first reader to come online, so that a test does not ask before there is
    // anything to report. value() covers lines that lack a type, and "state" is looked up only on
    // status lines.
    ASSERT_TRUE(gateway_.wait_for(
        [](const json& l) { return l.value("type", "") == "status" && l["state"] == "online"; },
        kWait));
  }
  void TearDown() override {
    // The gateway goes first, while its reader still answers, and the folder goes last because
    // both programs' files are in use until then.
    gateway_.stop();
    sim_.stop();
    quorlin::test::remove_tree(folder_);
  }

  int listening_port() const { return listening_port_of(gateway_); }
  // Static and given the gateway, so the HTTPS test can ask about a second process. It returns -1
  // while the line is not there yet, which the callers take as "wait longer".
  static int listening_port_of(const GatewayProcess& gateway) {
    std::ifstream err(gateway.stderr_path());
    std::stringstream text;
    text << err.rdbuf();
    // The match keeps iterators into this string, so the text needs a variable that outlives the
    // search.
    const std::string all = text.str();
    std::smatch match;
    if (!std::regex_search(all, match, std::regex(R"(listening on https?://127\.0\.0\.1:(\d+))")))
      return -1;
    return std::stoi(match[1]);
  }

  // quorlin gateway VERB --url URL --token-file FILE ARGS...
  Ran gateway(const std::vector<std::string>& args, bool with_token_file = true) const {
    std::vector<std::string> all = {"gateway"};
    all.insert(all.end(), args.begin(), args.end());
    all.insert(all.end(), {"--url", url_});
    // Left out for the test that supplies the token through the environment.
    if (with_token_file) all.insert(all.end(), {"--token-file", token_file_});
    const Ran ran = quorlin::test::run_built(QUORLIN_CLI_PATH, all);
    // Checked on every run through this helper. EXPECT is used because a fatal ASSERT cannot
    // return from a function that has a result.
    EXPECT_EQ(ran.out.find(kReadOnly), std::string::npos) << "a token is never printed";
    EXPECT_EQ(ran.err.find(kReadOnly), std::string::npos) << "a token is never printed";
    return ran;
  }

  // The id of the first event of this kind for this EPC that the gateway
  // printed, waiting for it.
  std::uint64_t event_id(const std::string& kind, const std::string& epc) {
    // Stays 0 if the wait times out, which is also recorded as a failure.
    std::uint64_t id = 0;
    EXPECT_TRUE(gateway_.wait_for(
        [&](const json& l) {
          if (l.value("event", "") != kind || l.value("epc", "") != epc) return false;
          id = l["id"].get<std::uint64_t>();
          return true;
        },
        kWait));
    return id;
  }

  // The file of the gateway the fixture starts, with extra lines in [http].
  std::string gateway_file(const std::string& http_lines = "") const {
    // The extra lines go right after tokens_file, while [http] is still the open table; after a
    // [[reader]] header they would belong to that reader. Each must end in a newline. "door" is
    // the simulator, with a zone and a short departure time so that a removed tag is reported
    // soon. "gate" points at a port where nothing listens and has no zone.
    return "[gateway]\nname = \"gw\"\n[output.stdout]\n[http]\nport = 0\ntokens_file = \"" +
           folder_ + "/tokens\"\n" + http_lines +
           "[[reader]]\nname = \"door\"\ntcp = \"127.0.0.1:" + std::to_string(sim_.tcp_port()) +
           "\"\ninterval = \"20ms\"\ndepart_after = \"500ms\"\nzone = \"dock\"\n[[reader]]\nname = "
           "\"gate\"\ntcp = \"127.0.0.1:" +
           std::to_string(gate_port_) + "\"\n";
  }

  std::string folder_;
  // Chosen once for each test, so a second gateway file written in the same test names the same
  // port.
  int gate_port_ = quorlin::test::free_loopback_port();
  std::string token_file_;
  std::string url_;
  SimProcess sim_;
  GatewayProcess gateway_;
};

TEST_F(CliGatewayE2E, StatusShowsEachReaderAsTextAndAsJson) {
  // SetUp waits for one online reader only. The other must have been found offline before the
  // exact states below can be expected.
  ASSERT_TRUE(gateway_.wait_for(
      [](const json& l) { return l.value("reader", "") == "gate" && l["state"] == "offline"; },
      kWait));
  const Ran text = gateway({"status"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_TRUE(std::regex_search(text.out, std::regex(R"(door +online .*zone dock)"))) << text.out;
  // Something has to stand between the parentheses: an offline reader is shown with its reason.
  EXPECT_TRUE(std::regex_search(text.out, std::regex(R"(gate +offline .*\(.+\))"))) << text.out;

  const Ran as_json = gateway({"status", "--json"});
  ASSERT_EQ(as_json.exit_code, 0) << as_json.err;
  const json answer = json::parse(as_json.out);
  ASSERT_EQ(answer["readers"].size(), 2u);
  // The order of the readers is not assumed, so each is found by name.
  for (const json& reader : answer["readers"]) {
    if (reader["reader"] == "door") {
      EXPECT_EQ(reader["state"], "online");
    }
    if (reader["reader"] == "gate") {
      EXPECT_EQ(reader["state"], "offline");
      // A missing reason reads as an empty string here, so both a missing and an empty one fail.
      EXPECT_FALSE(reader.value("reason", "").empty());
    }
  }
}

TEST_F(CliGatewayE2E, TagsListsThePresentTagsByFilter) {
  ASSERT_EQ(field_control(sim_.control_port(), "add " + kEpc), "ok");
  ASSERT_EQ(field_control(sim_.control_port(), "add " + kOtherEpc), "ok");
  // A tag is present only once the reader has seen it, so both arrivals are awaited before the
  // list is requested.
  event_id("arrived", kEpc);
  event_id("arrived", kOtherEpc);
  struct Case {
    const char* name;
    std::vector<std::string> filters;
    std::vector<std::string> epcs;
  };
  // Expected EPCs are in ascending order, as the answer is sorted before the comparison. The
  // filters without a match must give an empty list and exit code 0, not an error, and "back yard"
  // also shows that a value with a space gets through to the gateway.
  const std::vector<Case> cases = {
      {"all", {}, {kOtherEpc, kEpc}},
      {"by EPC prefix", {"--epc-prefix", "E280"}, {kEpc}},
      {"by reader", {"--reader", "door"}, {kOtherEpc, kEpc}},
      {"by a reader with none", {"--reader", "gate"}, {}},
      {"by zone", {"--zone", "dock"}, {kOtherEpc, kEpc}},
      {"by a zone with a space and none", {"--zone", "back yard"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> args = {"tags", "--json"};
    args.insert(args.end(), c.filters.begin(), c.filters.end());
    const Ran ran = gateway(args);
    ASSERT_EQ(ran.exit_code, 0) << ran.err;
    const json answer = json::parse(ran.out);
    std::vector<std::string> epcs;
    for (const json& tag : answer["tags"]) epcs.push_back(tag["epc"]);
    std::sort(epcs.begin(), epcs.end());
    EXPECT_EQ(epcs, c.epcs);
  }
  const Ran text = gateway({"tags", "--epc-prefix", "E280"});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  // In text form the fields are separated by two spaces: EPC, reader, then zone.
  EXPECT_NE(text.out.find(kEpc + "  door  zone dock"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("1 tags"), std::string::npos) << text.out;
  // "xyz" is not hex. The exit code is 1, not the 2 of a wrong command line, because it is the
  // gateway that turns the request down.
  const Ran bad = gateway({"tags", "--epc-prefix", "xyz"});
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("epc_prefix"), std::string::npos) << "the API's field: " << bad.err;
}

TEST_F(CliGatewayE2E, EventsReplayTheRingAfterAnIdAndFollowLiveOnes) {
  ASSERT_EQ(field_control(sim_.control_port(), "add " + kEpc), "ok");
  const std::uint64_t arrived = event_id("arrived", kEpc);
  ASSERT_EQ(field_control(sim_.control_port(), "remove " + kEpc), "ok");
  // Waiting for the departure puts both events in the ring before the replay asks for them; the
  // tag is reported gone only after the 500 ms of depart_after.
  event_id("departed", kEpc);

  // The replay starts after the given id, so one less than the arrival's id includes the arrival.
  // With an arrival at id 7, --last-event-id 6 returns 7 first and then the departure.
  const Ran replay =
      gateway({"events", "--json", "--count", "2", "--last-event-id", std::to_string(arrived - 1)});
  ASSERT_EQ(replay.exit_code, 0) << replay.err;
  const std::vector<json> events = json_lines(replay.out);
  ASSERT_EQ(events.size(), 2u) << replay.out;
  EXPECT_EQ(events[0]["event"], "arrived");
  EXPECT_EQ(events[0]["id"], arrived);
  EXPECT_EQ(events[1]["event"], "departed");
  EXPECT_EQ(events[1]["epc"], kEpc);
  EXPECT_EQ(events[1]["reader"], "door");

  // With the arrival's own id the arrival is left out, so the single event printed is the
  // departure.
  const Ran text = gateway({"events", "--count", "1", "--last-event-id", std::to_string(arrived)});
  ASSERT_EQ(text.exit_code, 0) << text.err;
  EXPECT_TRUE(std::regex_search(text.out, std::regex("departed +" + kEpc + "  door  zone dock")))
      << text.out;

  // Live: the stream is open once the CLI has connected, which the gateway
  // does not log, so a new tag is placed until an event comes; the first
  // new one ends it.
  auto live = std::async(std::launch::async, [&] {
    // The 15 seconds are longer than kWait, so a result within the wait means that an event ended
    // the stream, not the time limit. They also bound the run if the test fails early, as the
    // future's destructor waits for the thread.
    return gateway({"events", "--json", "--count", "1", "--seconds", "15"});
  });
  int placed = 0;
  ASSERT_TRUE(wait_until(
      [&] {
        char epc[32];
        // Each try needs a new EPC, since a tag already present causes no further arrival. The 22
        // fixed digits and two from the counter make the usual 24, and at 200 ms a try the counter
        // stays well within two hex digits for the whole wait.
        std::snprintf(epc, sizeof epc, "3000000000000000000000%02X", ++placed);
        field_control(sim_.control_port(), std::string("add ") + epc);
        return live.wait_for(std::chrono::milliseconds(200)) == std::future_status::ready;
      },
      kWait));
  const Ran followed = live.get();
  ASSERT_EQ(followed.exit_code, 0) << followed.err;
  const std::vector<json> seen = json_lines(followed.out);
  ASSERT_EQ(seen.size(), 1u) << followed.out;
  EXPECT_EQ(seen[0]["event"], "arrived");
  // Which tag comes first depends on when the stream opened, so only the fixed digits are
  // compared. They also rule out a replay of the earlier events.
  EXPECT_EQ(seen[0]["epc"].get<std::string>().substr(0, 22), "3000000000000000000000");

  // A stream with nothing to say ends after --seconds, quietly.
  const Ran quiet = gateway({"events", "--seconds", "1.5"});
  EXPECT_EQ(quiet.exit_code, 0) << quiet.err;
}

TEST_F(CliGatewayE2E, TheTokenComesFromAFileOrTheEnvironmentAndNeverFromTheCommandLine) {
  // Formed like a real token but missing from the gateway's file, so the refusal has to come from
  // the gateway.
  const std::string wrong_file = folder_ + "/wrong";
  std::ofstream(wrong_file) << "rw-token-not-in-the-file-0123\n";
  const std::string empty_file = folder_ + "/empty";
  std::ofstream(empty_file) << "\n";

  // The child process inherits this variable. It is removed right after the run, or the "no token
  // at all" case below would find a token.
  ASSERT_EQ(setenv("QUORLIN_GATEWAY_TOKEN", kReadOnly.c_str(), 1), 0);
  const Ran from_environment = gateway({"status"}, false);
  ASSERT_EQ(unsetenv("QUORLIN_GATEWAY_TOKEN"), 0);
  EXPECT_EQ(from_environment.exit_code, 0) << from_environment.err;

  ASSERT_EQ(setenv("QUORLIN_GATEWAY_URL", url_.c_str(), 1), 0);
  // Called directly because the helper adds --url each time, which would leave the variable
  // untested.
  const Ran url_from_environment = quorlin::test::run_built(
      QUORLIN_CLI_PATH, {"gateway", "status", "--token-file", token_file_});
  ASSERT_EQ(unsetenv("QUORLIN_GATEWAY_URL"), 0);
  EXPECT_EQ(url_from_environment.exit_code, 0) << url_from_environment.err;

  // Holds the full command line, since the helper would add the very options that some cases leave
  // out or get wrong.
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exit_code;
    std::string says;
  };
  // Exit code 2 covers what the CLI rejects itself, 1 a refusal by the gateway, and 3 a failed
  // connection. The cases with the token on the command line use a valid one, so they are refused
  // for where it stands and not for its value; the message says it is "not shown" instead of
  // repeating it.
  const std::vector<Case> cases = {
      {"no token at all", {"gateway", "status", "--url", url_}, 2, "--token-file"},
      {"a wrong token",
       {"gateway", "status", "--url", url_, "--token-file", wrong_file},
       1,
       "refused the token"},
      {"an empty token file",
       {"gateway", "tags", "--url", url_, "--token-file", empty_file},
       2,
       "holds no token"},
      {"the token as a word", {"gateway", "status", "--url", url_, kReadOnly}, 2, "not shown"},
      {"the token as a word, later",
       {"gateway", "events", kReadOnly, "--url", url_},
       2,
       "not shown"},
      {"the token as an option",
       {"gateway", "status", "--url", url_, "--token", kReadOnly},
       2,
       "not shown"},
      {"the token as an option, glued",
       {"gateway", "tags", "--token=" + kReadOnly, "--url", url_},
       2,
       "not shown"},
      {"not a URL",
       {"gateway", "status", "--url", "ftp://x", "--token-file", token_file_},
       2,
       "http[s]://host[:port]"},
      {"nothing listening",
       {"gateway", "status", "--url",
        "http://127.0.0.1:" + std::to_string(quorlin::test::free_loopback_port()), "--token-file",
        token_file_},
       3,
       "cannot connect"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Ran ran = quorlin::test::run_built(QUORLIN_CLI_PATH, c.args);
    EXPECT_EQ(ran.exit_code, c.exit_code) << ran.err;
    EXPECT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
    // These runs bypass the helper, so the search for the token is repeated here on both outputs.
    EXPECT_EQ(ran.out.find(kReadOnly), std::string::npos);
    EXPECT_EQ(ran.err.find(kReadOnly), std::string::npos) << "never printed: " << ran.err;
  }
}

TEST_F(CliGatewayE2E, AnHttpsGatewayIsTrustedOnlyByItsCertificate) {
  gateway_.stop();
  // The certificate and key must exist in the folder before the second gateway starts, as its file
  // names them.
  ASSERT_TRUE(quorlin::test::make_web_certificate(folder_));
  GatewayProcess tls;
  // The same tokens, readers and ports as the first gateway, with the two added lines turning its
  // HTTP port into a TLS one.
  ASSERT_TRUE(tls.start(gateway_file("cert_file = \"" + folder_ + "/web.crt\"\nkey_file = \"" +
                                     folder_ + "/web.key\"\n")));
  int port = -1;
  ASSERT_TRUE(wait_until([&] { return (port = listening_port_of(tls)) > 0; }, kWait));
  const std::string url = "https://127.0.0.1:" + std::to_string(port);
  // The gateway's own certificate is passed as the authority to trust, which is what lets this
  // connection succeed. url_ still names the stopped gateway, so the helper is not used.
  const Ran trusted = quorlin::test::run_built(
      QUORLIN_CLI_PATH, {"gateway", "status", "--json", "--url", url, "--token-file", token_file_,
                         "--ca-file", folder_ + "/web.crt"});
  ASSERT_EQ(trusted.exit_code, 0) << trusted.err;
  EXPECT_EQ(json::parse(trusted.out)["readers"].size(), 2u);
  // The same request without --ca-file. It has to end as a failed connection, with a message that
  // points to the certificate.
  const Ran untrusted = quorlin::test::run_built(
      QUORLIN_CLI_PATH, {"gateway", "status", "--url", url, "--token-file", token_file_});
  EXPECT_EQ(untrusted.exit_code, 3) << untrusted.err;
  EXPECT_NE(untrusted.err.find("certificate"), std::string::npos) << untrusted.err;
  EXPECT_EQ(untrusted.err.find(kReadOnly), std::string::npos);
  // Plain HTTP sent to the TLS port gets no usable answer, and the timeout keeps the CLI from
  // waiting long for one.
  const Ran plain = quorlin::test::run_built(
      QUORLIN_CLI_PATH, {"gateway", "status", "--url", "http://127.0.0.1:" + std::to_string(port),
                         "--token-file", token_file_, "--timeout", "2"});
  EXPECT_EQ(plain.exit_code, 3) << "no plain HTTP on the TLS port: " << plain.err;
  // This gateway is local to the test, so TearDown does not stop it; it has to end before the
  // folder with its files is removed.
  tls.stop();
}

}  // namespace

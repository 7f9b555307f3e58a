// The gateway's web face end to end: quorlin-gateway with a quorlin-sim
// reader over loopback TCP, asked by a real HTTP client (cpp-httplib's), and
// every answer checked against tools/gateway/openapi.json (its status codes
// and required fields). Real time, bounded waits; every process stopped by
// its pid.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api/quorlin.h"
#include "tests/support/child_process.h"
#include "tests/support/gateway_process.h"
#include "tests/support/run_program.h"
#include "tests/support/sim_process.h"
#include "tests/support/web_certificate.h"
#include "tools/gateway/http_routes.h"

namespace {

using nlohmann::json;
using quorlin::test::field_control;
using quorlin::test::GatewayProcess;
using quorlin::test::SimProcess;
using quorlin::test::wait_until;
using std::chrono::milliseconds;

// The upper bound for each wait on the gateway or the simulator. A wait ends as soon as its
// condition holds, so a generous bound costs time only when something has already gone wrong.
constexpr milliseconds kWait{8000};
const std::string kReadOnly = "ro-token-0123456789abcdef";
// Stands on the third line of the tokens file that SetUp writes, which is the line the lock and
// kill test expects in the log.
const std::string kReadWrite = "rw-token-0123456789abcdef";
// The read-write token with its last character changed: same length, same first 24 characters. A
// comparison that stops early or looks at a prefix would let it in.
const std::string kWrong = "rw-token-0123456789abcdeX";
// 24 hex digits, so 12 bytes or 6 words. It starts with 3000 and not with 31, which the prefix
// filter cases rely on.
const std::string kEpc = "300000000000000000000C03";
// Goes into the gateway's configuration and also sizes the oversized request, which is one byte
// longer, so the two cannot drift apart.
constexpr std::size_t kBodyLimit = 1024;

// Reads the document afresh on each call. A missing or malformed file makes the parse throw, which
// fails the test that asked for it.
json openapi() {
  std::ifstream file(QUORLIN_GATEWAY_OPENAPI);
  return json::parse(file);
}

// The document's path template that a request path fills, or "".
std::string template_of(const json& doc, const std::string& path) {
  // Each {parameter} becomes [^/]+, so it fills exactly one path segment: /a/{b}/c turns into
  // /a/[^/]+/c, which matches /a/x/c but not /a/x/y/c. The match must cover the whole path, so a
  // short template does not claim a longer path that begins with it. The first template that fits
  // is returned.
  for (const auto& [name, item] : doc["paths"].items()) {
    const std::string pattern = std::regex_replace(name, std::regex(R"(\{[^}]+\})"), "[^/]+");
    if (std::regex_match(path, std::regex(pattern))) return name;
  }
  // An empty name tells conforms that the path is undocumented, which it reports as a failure.
  return "";
}

// Follows one reference by its last segment: "#/components/schemas/Event" gives "Event", looked up
// under components.schemas. The target has to exist there, since the document is const and a
// lookup cannot add it. Anything written beside $ref is ignored.
json resolve(const json& doc, const json& schema) {
  if (!schema.contains("$ref")) return schema;
  const std::string ref = schema["$ref"];
  return doc["components"]["schemas"][ref.substr(ref.rfind('/') + 1)];
}

// value against schema, as far as the document uses JSON Schema: $ref,
// type, nullable, enum, pattern, minimum and maximum, required, properties
// and items, all the way down.
void validate(const json& doc, const json& schema_in, const json& value, const std::string& where) {
  // References are resolved on entry, so the recursive calls below can hand over a property or
  // item schema as it stands in the document.
  const json schema = resolve(doc, schema_in);
  // Null is settled here, before the type check would reject it. It passes if the schema says
  // nullable or names no type, and no other keyword is applied to it.
  if (value.is_null()) {
    EXPECT_TRUE(schema.value("nullable", false) || !schema.contains("type")) << where << ": null";
    return;
  }
  // A schema without a type leaves this empty, which accepts a value of whatever kind and still
  // lets the keywords below apply.
  const std::string type = schema.value("type", "");
  // An integer has to be stored as one: 26 passes for "integer", 26.0 does not, while "number"
  // takes both.
  const bool typed =
      type.empty() || (type == "object" && value.is_object()) ||
      (type == "array" && value.is_array()) || (type == "string" && value.is_string()) ||
      (type == "integer" && value.is_number_integer()) || (type == "number" && value.is_number()) ||
      (type == "boolean" && value.is_boolean());
  // The assertion returns from this call alone. The checks below, which assume the right type, are
  // skipped for this value, and the caller goes on with its next property or item.
  ASSERT_TRUE(typed) << where << ": expected " << type << ", got " << value;
  if (schema.contains("enum")) {
    const json& values = schema["enum"];
    EXPECT_NE(std::find(values.begin(), values.end(), value), values.end())
        << where << ": " << value << " is not one of " << values;
  }
  // A search and not a full match, as JSON Schema patterns are unanchored: a pattern that must
  // cover the whole string has to carry its own ^ and $.
  if (schema.contains("pattern") && value.is_string()) {
    EXPECT_TRUE(std::regex_search(value.get<std::string>(),
                                  std::regex(schema["pattern"].get<std::string>())))
        << where << ": " << value << " does not match " << schema["pattern"];
  }
  if (value.is_number() && schema.contains("minimum")) {
    EXPECT_GE(value.get<double>(), schema["minimum"].get<double>()) << where;
  }
  if (value.is_number() && schema.contains("maximum")) {
    EXPECT_LE(value.get<double>(), schema["maximum"].get<double>()) << where;
  }
  // Presence is what counts here. A required field that is present but null passes this loop and
  // is judged by its own schema further down.
  for (const json& field : schema.value("required", json::array())) {
    EXPECT_TRUE(value.contains(field.get<std::string>())) << where << ": no " << field;
  }
  // Walks the schema's properties, not the value's, so optional fields are checked when present
  // and fields the schema does not list go unnoticed. The growing path names the spot in a
  // failure, for instance "get /api/v1/tags.tags[0].epc".
  if (value.is_object() && schema.contains("properties")) {
    for (const auto& [key, property] : schema["properties"].items()) {
      if (value.contains(key)) validate(doc, property, value[key], where + "." + key);
    }
  }
  if (value.is_array() && schema.contains("items")) {
    for (std::size_t i = 0; i < value.size(); ++i)
      validate(doc, schema["items"], value[i], where + "[" + std::to_string(i) + "]");
  }
}

// Checks an answer against the document: its status is one the operation
// lists, and a JSON answer is what its schema describes.
void conforms(const json& doc, const std::string& method, const std::string& path,
              const httplib::Result& result) {
  // The fatal assertions in this function end this function and not the test, so a caller that
  // goes on to use the result has to assert it for itself.
  ASSERT_TRUE(result) << method << " " << path << ": no answer";
  // The query is cut off before the lookup, since templates describe the path alone:
  // "/api/v1/tags?zone=dock" is looked up as "/api/v1/tags". Without a question mark, find gives
  // npos and the whole path is kept.
  const std::string name = template_of(doc, path.substr(0, path.find('?')));
  ASSERT_FALSE(name.empty()) << path << " is not in the document";
  // The method is used as a key as it comes, so callers pass it in lower case, the way OpenAPI
  // writes its operations.
  const json& operation = doc["paths"][name][method];
  ASSERT_FALSE(operation.is_null()) << method << " " << name << " is not in the document";
  const std::string status = std::to_string(result->status);
  ASSERT_TRUE(operation["responses"].contains(status))
      << method << " " << path << " answered " << status << ", not in the document";
  const json& response = operation["responses"][status];
  // An answer documented without a JSON body, such as plain text or an empty one, is judged by its
  // status alone.
  if (response.contains("content") && response["content"].contains("application/json")) {
    // Compared in full, so a charset or other parameter after the media type would fail.
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    // Parsed without exceptions: a broken body becomes a discarded value, and the assertion below
    // can then show the path and the raw text.
    const json body = json::parse(result->body, nullptr, false);
    ASSERT_FALSE(body.is_discarded()) << path << ": " << result->body;
    validate(doc, response["content"]["application/json"]["schema"], body, method + " " + path);
  }
}

// Gives each test its own simulator, gateway and temporary folder, with the reader already online.
// Tests that need another configuration stop gateway_, start a local GatewayProcess against the
// same folder and, where they use call(), point port_ at it.
class GatewayHttpE2E : public ::testing::Test {
 protected:
  // The order matters: the tokens file has to exist before the gateway is told of it, and the
  // simulator has to run first because gateway_file() writes its port into the configuration. A
  // fatal failure in here skips the test body, but TearDown still runs.
  void SetUp() override {
    folder_ = quorlin::test::make_temp_dir("quorlin-gw-http");
    std::ofstream(folder_ + "/tokens")
        << "# who may do what\nread-only " << kReadOnly << "\nread-write " << kReadWrite << "\n";
    ASSERT_TRUE(sim_.start({"--tcp", "0", "--tags", "0", "--control", "0"}));
    ASSERT_TRUE(gateway_.start(gateway_file()));
    // The configuration asks for port 0, so the real port is known only from the log. The lambda
    // stores it in port_ as it polls, leaving -1 there until the line appears.
    ASSERT_TRUE(wait_until([&] { return (port_ = listening_port()) > 0; }, kWait))
        << "the gateway never said where it listens";
    // Without this wait a test could send its first request before the reader is connected and get
    // an answer meant for an offline one.
    ASSERT_TRUE(gateway_.wait_for(
        [](const json& l) { return l.value("type", "") == "status" && l["state"] == "online"; },
        kWait));
  }
  // Also runs after tests that stopped gateway_ or sim_ themselves, so stopping them a second time
  // has to be harmless. The folder goes last, as the gateway's files lie in it.
  void TearDown() override {
    gateway_.stop();
    sim_.stop();
    quorlin::test::remove_tree(folder_);
  }

  // Tests edit this text by searching for it: the lines name = "gw" and [http] are replaced with
  // themselves plus further keys, and [store] is appended at the end. Changing those two lines
  // means changing the searches too. The reader is polled every 20 ms and a tag counts as departed
  // after 1 s, which keeps the waits short.
  std::string gateway_file() const {
    return "[gateway]\nname = \"gw\"\n[output.stdout]\n[http]\nport = 0\ntokens_file = \"" +
           folder_ + "/tokens\"\nbody_limit = " + std::to_string(kBodyLimit) +
           "\nevent_ring = 100\n[[reader]]\nname = \"door\"\ntcp = \"127.0.0.1:" +
           std::to_string(sim_.tcp_port()) +
           "\"\ninterval = \"20ms\"\ndepart_after = \"1s\"\nzone = \"dock\"\n";
  }

  // The port from the gateway's "http: listening on" log line.
  int listening_port() const { return listening_port_of(gateway_); }
  // Reads the whole log again on each call and gives -1 while the line is not there, which suits
  // polling. It is static and takes the process, so that tests can ask about a gateway of their
  // own.
  static int listening_port_of(const GatewayProcess& gateway) {
    std::ifstream err(gateway.stderr_path());
    std::stringstream text;
    text << err.rdbuf();
    std::smatch match;
    // A named string and not a temporary, because match keeps iterators into it and match[1] is
    // read after the search.
    const std::string all = text.str();
    if (!std::regex_search(all, match, std::regex(R"(listening on https?://127\.0\.0\.1:(\d+))")))
      return -1;
    return std::stoi(match[1]);
  }

  // Makes a new client each time with whatever port_ holds now, so a test that starts another
  // gateway has only to update port_. An empty token sends no Authorization header at all, which
  // is how the cases without a token are made.
  httplib::Client client(const std::string& token) const {
    httplib::Client c("127.0.0.1", port_);
    if (!token.empty()) c.set_bearer_token_auth(token.c_str());
    c.set_read_timeout(5, 0);
    return c;
  }

  // The body is ignored for "get", and a method other than "get" or "put" is sent as a POST. The
  // result is false when no answer came, so it has to be tested before it is dereferenced.
  httplib::Result call(const std::string& method, const std::string& path, const std::string& token,
                       const std::string& body = "") const {
    httplib::Client c = client(token);
    if (method == "get") return c.Get(path.c_str());
    if (method == "put") return c.Put(path.c_str(), body, "application/json");
    return c.Post(path.c_str(), body, "application/json");
  }

  std::string folder_;
  SimProcess sim_;
  GatewayProcess gateway_;
  // Set by SetUp, and again by the tests that put another gateway in place of gateway_.
  int port_ = -1;
};

// Runs a table of single requests against one gateway and one simulated tag, then looks at the
// content of some answers. The tag has to have arrived first, since the tag listing and the tag
// operations in the table count on it.
TEST_F(GatewayHttpE2E, EveryEndpointAnswersAsDocumentedWithTheRightCodes) {
  const json doc = openapi();
  ASSERT_EQ(field_control(sim_.control_port(), "add " + kEpc), "ok");
  ASSERT_TRUE(
      gateway_.wait_for([](const json& l) { return l.value("event", "") == "arrived"; }, kWait));
  const std::string tag = "/api/v1/readers/door/tags/" + kEpc;
  // One request and what it must bring. The name shows up in failures through SCOPED_TRACE.
  struct Case {
    const char* name;
    std::string method;
    std::string path;
    std::string token;
    std::string body;
    int status;
    std::string field = "";  // the field a 400 names
  };
  // The rows share one running gateway, so a successful change stays for the rows after it. Values
  // sit just outside what is accepted: Q 16, power 34, a scan time of 1050 ms that is no multiple
  // of 100. An EPC such as ABC has 3 hex digits where a word takes 4. The history rows also fix an
  // order of checks: without a store a well-formed query gets 404, but a malformed EPC still gets
  // 400. A lock gets 403 for two separate reasons, the token and the configuration.
  const std::vector<Case> cases = {
      {"health needs no token", "get", "/healthz", "", "", 200},
      {"no token", "get", "/api/v1/readers", "", "", 401},
      {"wrong token", "get", "/api/v1/readers", kWrong, "", 401},
      {"a token given as something else", "get", "/metrics", "", "", 401},
      {"readers", "get", "/api/v1/readers", kReadOnly, "", 200},
      {"one reader", "get", "/api/v1/readers/door", kReadOnly, "", 200},
      {"an unknown reader", "get", "/api/v1/readers/nobody", kReadOnly, "", 404},
      {"tags", "get", "/api/v1/tags", kReadOnly, "", 200},
      {"tags by zone and prefix", "get", "/api/v1/tags?zone=dock&epc_prefix=3000", kReadOnly, "",
       200},
      {"tags by a prefix that is not hex", "get", "/api/v1/tags?epc_prefix=xyz", kReadOnly, "", 400,
       "epc_prefix"},
      {"tags by an unknown filter", "get", "/api/v1/tags?colour=red", kReadOnly, "", 400, "colour"},
      {"history without a store", "get", "/api/v1/history?epc=" + kEpc, kReadOnly, "", 404},
      {"history of every tag without a store", "get", "/api/v1/history", kReadOnly, "", 404},
      {"history, an EPC of half a word", "get", "/api/v1/history?epc=ABC", kReadOnly, "", 400,
       "epc"},
      {"metrics", "get", "/metrics", kReadOnly, "", 200},
      {"inventory", "post", "/api/v1/readers/door/inventory", kReadWrite, "{}", 200},
      {"inventory, read-only token: it changes nothing", "post", "/api/v1/readers/door/inventory",
       kReadOnly, "{}", 200},
      {"inventory, no token", "post", "/api/v1/readers/door/inventory", "", "{}", 401},
      {"inventory, unknown reader", "post", "/api/v1/readers/nobody/inventory", kReadWrite, "{}",
       404},
      {"inventory, Q out of range", "post", "/api/v1/readers/door/inventory", kReadWrite,
       R"({"q":16})", 400, "q"},
      {"settings, read-only token", "put", "/api/v1/readers/door/settings", kReadOnly,
       R"({"power":20})", 403},
      {"settings, malformed JSON", "put", "/api/v1/readers/door/settings", kReadWrite,
       R"({"power":)", 400, "body"},
      {"settings, an unknown field", "put", "/api/v1/readers/door/settings", kReadWrite,
       R"({"volume":11})", 400, "volume"},
      {"settings, power out of range", "put", "/api/v1/readers/door/settings", kReadWrite,
       R"({"power":34})", 400, "power"},
      {"settings, an odd scan time", "put", "/api/v1/readers/door/settings", kReadWrite,
       R"({"scan_time_ms":1050})", 400, "scan_time_ms"},
      {"settings, a baud rate the reader lacks", "put", "/api/v1/readers/door/settings", kReadWrite,
       R"({"baud":4800})", 400, "baud"},
      {"settings, a body over the limit", "put", "/api/v1/readers/door/settings", kReadWrite,
       std::string(kBodyLimit + 1, ' '), 413},
      {"settings, unknown reader", "put", "/api/v1/readers/nobody/settings", kReadWrite,
       R"({"power":20})", 404},
      {"settings", "put", "/api/v1/readers/door/settings", kReadWrite, R"({"power":26})", 200},
      {"read the TID", "post", tag + "/read", kReadWrite, R"({"bank":2,"word_count":2})", 200},
      {"read the TID, read-only token", "post", tag + "/read", kReadOnly,
       R"({"bank":2,"word_count":2})", 200},
      {"read, no count", "post", tag + "/read", kReadWrite, R"({"bank":2})", 400, "word_count"},
      {"read, a short password", "post", tag + "/read", kReadWrite,
       R"({"word_count":2,"password":"1234"})", 400, "password"},
      {"read, an EPC of half a word", "post", "/api/v1/readers/door/tags/30001/read", kReadWrite,
       R"({"word_count":2})", 400, "epc"},
      {"read, a tag not in the field", "post",
       "/api/v1/readers/door/tags/300000000000000000000FFF/read", kReadWrite,
       R"({"bank":2,"word_count":2})", 502},
      {"write, data of half a word", "post", tag + "/write", kReadWrite, R"({"data":"ABC"})", 400,
       "data"},
      {"write, read-only token", "post", tag + "/write", kReadOnly, R"({"data":"ABCD"})", 403},
      {"lock, read-only token", "post", tag + "/lock", kReadOnly, "{}", 403},
      {"lock, not allowed by the file", "post", tag + "/lock", kReadWrite, "{}", 403},
      {"kill, not allowed by the file", "post", tag + "/kill", kReadWrite, "{}", 403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const httplib::Result result = call(c.method, c.path, c.token, c.body);
    // Stops the table when no answer came, as the lines below dereference the result. A wrong
    // status or field is only recorded, and the remaining rows still run.
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status) << result->body;
    conforms(doc, c.method, c.path, result);
    EXPECT_FALSE(result->has_header("Set-Cookie"));
    EXPECT_FALSE(result->has_header("Access-Control-Allow-Origin")) << "no CORS unless listed";
    if (c.status == 401) {
      EXPECT_TRUE(result->body.empty()) << "401 says nothing more";
    }
    // Beyond the status, a 400 has to name the very field at fault, so a request refused for some
    // other reason does not pass for the right one.
    if (!c.field.empty()) {
      const json body = json::parse(result->body, nullptr, false);
      EXPECT_EQ(body.value("field", ""), c.field) << result->body;
    }
  }
  // The answers' content, beyond their shape.
  const json readers = json::parse(call("get", "/api/v1/readers", kReadOnly)->body);
  ASSERT_EQ(readers["readers"].size(), 1u);
  EXPECT_EQ(readers["readers"][0]["reader"], "door");
  EXPECT_EQ(readers["readers"][0]["state"], "online");
  const json tags = json::parse(call("get", "/api/v1/tags?reader=door", kReadOnly)->body);
  ASSERT_EQ(tags["count"], 1);
  EXPECT_EQ(tags["tags"][0]["epc"], kEpc);
  EXPECT_EQ(tags["tags"][0]["zone"], "dock");
  // The tag's EPC begins with 30 and its zone is dock, so both of these filters must leave
  // nothing. Together with the count of 1 above they show that the filters are applied and not
  // just accepted.
  EXPECT_EQ(json::parse(call("get", "/api/v1/tags?epc_prefix=31", kReadOnly)->body)["count"], 0);
  EXPECT_EQ(json::parse(call("get", "/api/v1/tags?zone=yard", kReadOnly)->body)["count"], 0);
  const json inventory =
      json::parse(call("post", "/api/v1/readers/door/inventory", kReadWrite, "{}")->body);
  ASSERT_EQ(inventory["tags"].size(), 1u);
  EXPECT_EQ(inventory["tags"][0]["epc"], kEpc);
  const std::string metrics = call("get", "/metrics", kReadOnly)->body;
  // The sample's value is part of the search: exactly one reader is counted as online.
  EXPECT_NE(metrics.find("quorlin_readers{state=\"online\"} 1"), std::string::npos) << metrics;
  EXPECT_NE(metrics.find("quorlin_exchange_seconds_bucket{reader=\"door\",le=\"+Inf\"}"),
            std::string::npos);
  // The Prometheus client's own parser takes every family, each with its help.
  std::ofstream(folder_ + "/metrics.txt") << metrics;
  // The metrics file was written through a temporary stream, already flushed and closed by now, so
  // the checking program sees all of it.
  const quorlin::test::Ran parsed = quorlin::test::run_program(
      QUORLIN_PYTHON_PATH, {QUORLIN_CHECK_PROMETHEUS, folder_ + "/metrics.txt"});
  ASSERT_EQ(parsed.exit_code, 0) << parsed.err;
  // Each entry is looked for in what the program printed: a family's name, its type and a number.
  // A metric that gains or loses labels or changes type therefore has to be changed here too.
  for (const char* family :
       {"quorlin_readers gauge 3", "quorlin_reads counter 1", "quorlin_reconnects counter 1",
        "quorlin_events counter 1", "quorlin_queue_depth gauge 1",
        "quorlin_dropped_events counter 1", "quorlin_tags_present gauge 1",
        "quorlin_exchange_seconds histogram 12"}) {
    EXPECT_NE(parsed.out.find(family), std::string::npos) << family << " in\n" << parsed.out;
  }
  // The same request as the 502 row of the table, asked again for its body: it has to carry a code
  // and a text that is not empty.
  const json failed =
      json::parse(call("post", "/api/v1/readers/door/tags/300000000000000000000FFF/read",
                       kReadWrite, R"({"bank":2,"word_count":2})")
                      ->body);
  EXPECT_TRUE(failed.contains("code"));
  EXPECT_FALSE(failed.value("error", "").empty());
}

// Follows changes made over HTTP all the way down: first through the gateway's own answers, then,
// with the gateway stopped, by asking the simulator directly through the library.
TEST_F(GatewayHttpE2E, SettingsAndATagWriteReachTheSimulator) {
  ASSERT_EQ(field_control(sim_.control_port(), "add " + kEpc), "ok");
  ASSERT_TRUE(
      gateway_.wait_for([](const json& l) { return l.value("event", "") == "arrived"; }, kWait));
  const json before = json::parse(call("get", "/api/v1/readers/door", kReadOnly)->body);
  ASSERT_TRUE(before["settings"].is_object()) << before;
  EXPECT_EQ(before["settings"]["information"].get<std::string>().size(), 24u);
  for (const char* key : {"serial_number", "system_parameters", "clock", "work_time"})
    EXPECT_TRUE(before["settings"].contains(key)) << key << " as the CLI's config get has it";
  // Power, the European band's channels 0 to 14 and a scan time at once.
  const httplib::Result set =
      call("put", "/api/v1/readers/door/settings", kReadWrite,
           R"({"power":26,"region":[78,0],"scan_time_ms":1500,"address":7})");
  ASSERT_TRUE(set);
  ASSERT_EQ(set->status, 200) << set->body;
  conforms(openapi(), "put", "/api/v1/readers/door/settings", set);
  const json now = json::parse(set->body);
  EXPECT_EQ(now["scan_time_ms"], 1500) << "what the reader reports now";
  EXPECT_EQ(now["power_dbm"], 26);
  EXPECT_EQ(now["band"]["name"], "eu");
  EXPECT_EQ(now["band"]["max_channel"], 14);
  EXPECT_EQ(now["band"]["frequencies_khz"].size(), 15u);
  EXPECT_EQ(now["address"], 7);
  // Asked separately from the answer to the PUT, to show that the reader's own page has taken up
  // the new settings as well.
  const json after = json::parse(call("get", "/api/v1/readers/door", kReadOnly)->body);
  EXPECT_EQ(after["settings"]["power_dbm"], 26) << "and what the reader's page shows";
  // The reader's new address is the worker's too: its own inventories go on.
  const std::uint64_t reads = after["reads"];
  json later;
  // Waits for at least six more reads, so that one exchange already under way cannot satisfy it.
  // The last answer polled stays in later for the two checks that follow.
  EXPECT_TRUE(wait_until(
      [&] {
        later = json::parse(call("get", "/api/v1/readers/door", kReadOnly)->body);
        return later["reads"].get<std::uint64_t>() > reads + 5;
      },
      kWait));
  EXPECT_EQ(later["state"], "online");
  // A worker still using the old address could recover by connecting again; an unchanged count
  // rules that out.
  EXPECT_EQ(later["reconnects"], after["reconnects"]) << "with no reconnect in between";
  // Eight hex digits are two words, written to bank 3 from word 1. The library reads the same two
  // words back at the end of the test.
  const httplib::Result write =
      call("post", "/api/v1/readers/door/tags/" + kEpc + "/write", kReadWrite,
           R"({"bank":3,"word_address":1,"data":"CAFE1234","password":"00000000"})");
  ASSERT_TRUE(write);
  ASSERT_EQ(write->status, 200) << write->body;
  EXPECT_FALSE(json::parse(write->body).contains("password"));
  // A password the tag does not have: refused by the tag, and neither
  // answered nor logged.
  const std::string password = "0A0B0C0D";
  const httplib::Result refused =
      call("post", "/api/v1/readers/door/tags/" + kEpc + "/read", kReadWrite,
           R"({"bank":3,"word_count":1,"password":")" + password + "\"}");
  ASSERT_TRUE(refused);
  // The password is looked for in the raw body, so it would be found in whichever field or message
  // it turned up.
  EXPECT_EQ(refused->body.find(password), std::string::npos) << "the password is never answered";

  // The gateway lets go of the reader; the library itself then asks the
  // simulator what it holds.
  ASSERT_EQ(gateway_.stop(), 0);
  std::ifstream err(gateway_.stderr_path());
  std::stringstream log;
  log << err.rdbuf();
  EXPECT_EQ(log.str().find(password), std::string::npos) << "the password is never logged";
  EXPECT_EQ(log.str().find(kReadWrite), std::string::npos) << "a token is never logged";
  // The reader was given address 7 above, but the library starts from 0xFF and not from that
  // number. The variable is passed by pointer to the calls that follow.
  unsigned char address = 0xFF;
  int port = -1;
  ASSERT_EQ(OpenNetPort(sim_.tcp_port(), "127.0.0.1", &address, &port), ResultOk);
  unsigned char version[2] = {};
  unsigned char b[10] = {};
  ASSERT_EQ(GetReaderInformation(&address, version, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6],
                                 &b[7], &b[8], &b[9], port),
            ResultOk);
  // The 1500 ms set over HTTP, divided by 100.
  EXPECT_EQ(b[5], 15) << "scan time in 100-ms units";
  EXPECT_EQ(b[4], 26) << "power in dBm";
  // The first region byte as it was sent, 64 + 14.
  EXPECT_EQ(b[2], 78) << "the band's high bits and the highest channel";
  std::vector<unsigned char> epc;
  // Two hex digits make a byte, "30" becoming 0x30, so the 24 digits give 12 bytes.
  for (std::size_t i = 0; i < kEpc.size(); i += 2)
    epc.push_back(static_cast<unsigned char>(std::stoi(kEpc.substr(i, 2), nullptr, 16)));
  unsigned char pw[4] = {};
  unsigned char mask_address[2] = {};
  unsigned char mask[1] = {};
  unsigned char data[8] = {};
  int tag_error = 0;
  // The EPC's length is given in words, 12 / 2 = 6. Bank 3, word 1 and a count of 2 are the place
  // the HTTP write went to, and two words fill the first four bytes of data.
  ASSERT_EQ(ReadData_G2(&address, epc.data(), static_cast<unsigned char>(epc.size() / 2), 3, 1, 2,
                        pw, 0, mask_address, 0, mask, data, &tag_error, port),
            ResultOk);
  EXPECT_EQ(data[0], 0xCA);
  EXPECT_EQ(data[1], 0xFE);
  EXPECT_EQ(data[2], 0x12);
  EXPECT_EQ(data[3], 0x34);
  EXPECT_EQ(CloseNetPort(port), ResultOk);
}

// Walks one tag through its passwords, a lock and a kill, with the two operations switched on in
// the configuration that the table test leaves without them.
TEST_F(GatewayHttpE2E, LocksAndKillsWhereTheFileAllowsThemReachTheTag) {
  // The fixture's gateway gives up the reader before another one with a different configuration
  // connects to the same simulator.
  gateway_.stop();
  std::string config = gateway_file();
  const std::string name = "name = \"gw\"\n";
  // The keys go straight after the name, so they still belong to the [gateway] table. Appended at
  // the end they would fall under [[reader]].
  config.replace(config.find(name), name.size(), name + "allow_lock = true\nallow_kill = true\n");
  GatewayProcess gateway;
  ASSERT_TRUE(gateway.start(config));
  // Overwrites the stopped gateway's port, so that call() reaches this one.
  ASSERT_TRUE(wait_until([&] { return (port_ = listening_port_of(gateway)) > 0; }, kWait));
  ASSERT_TRUE(gateway.wait_for(
      [](const json& l) { return l.value("type", "") == "status" && l["state"] == "online"; },
      kWait));
  ASSERT_EQ(field_control(sim_.control_port(), "add " + kEpc), "ok");
  ASSERT_TRUE(
      gateway.wait_for([](const json& l) { return l.value("event", "") == "arrived"; }, kWait));
  const json doc = openapi();
  const std::string tag = "/api/v1/readers/door/tags/" + kEpc;
  // Eight hex digits are four bytes, or two words. Both passwords are made of digits that do not
  // turn up in the answers otherwise, so finding one there means it leaked.
  const std::string access = "11112222";
  const std::string kill = "12345678";
  // One operation on the tag, always sent as a POST with the read-write token.
  struct Step {
    const char* name;
    std::string verb;
    std::string body;
    int status;
    std::string field = "";  // the field a 400 names
    bool tag_error = false;  // a 502 carries the tag's own error code
  };
  // The order is part of the test, as each step changes the tag for the next. In bank 0 of a Gen2
  // tag the kill password takes words 0 and 1 and the access password words 2 and 3. Once the
  // access password is set, the steps that leave it out are refused by the tag with a 502, and
  // those that give it succeed. Missing or zero kill passwords are stopped with a 400. The wrong
  // one must leave the tag alive, and the successful kill comes last because nothing can follow
  // it.
  const std::vector<Step> steps = {
      {"the access password", "write", R"({"bank":0,"word_address":2,"data":")" + access + "\"}",
       200},
      {"the kill password", "write",
       R"({"bank":0,"word_address":0,"data":")" + kill + R"(","password":")" + access + "\"}", 200},
      {"lock user memory, no password", "lock", R"({"area":"user","action":"lock"})", 502, "",
       true},
      {"lock user memory", "lock",
       R"({"area":"user","action":"lock","password":")" + access + "\"}", 200},
      {"a write to locked memory, no password", "write", R"({"bank":3,"data":"BEEF"})", 502, "",
       true},
      {"a write to locked memory with it", "write",
       R"({"bank":3,"data":"BEEF","password":")" + access + "\"}", 200},
      {"lock, an unknown area", "lock", R"({"area":"tid2","action":"lock"})", 400, "area"},
      {"lock, no action", "lock", R"({"area":"tid"})", 400, "action"},
      {"kill, no password", "kill", "{}", 400, "kill_password"},
      {"kill, a zero password", "kill", R"({"kill_password":"00000000"})", 400, "kill_password"},
      {"kill, the wrong password", "kill", R"({"kill_password":"87654321"})", 502, "", true},
      {"kill", "kill", R"({"kill_password":")" + kill + "\"}", 200},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const std::string path = tag + "/" + step.verb;
    const httplib::Result result = call("post", path, kReadWrite, step.body);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, step.status) << result->body;
    conforms(doc, "post", path, result);
    const json body = json::parse(result->body, nullptr, false);
    if (!step.field.empty()) {
      EXPECT_EQ(body.value("field", ""), step.field) << result->body;
    }
    // Checked in both directions: the tag's error code has to be there when the tag refused, and
    // must be absent from successes and from requests turned down with a 400.
    EXPECT_EQ(body.contains("tag_error"), step.tag_error) << result->body;
    for (const std::string& secret : {access, kill})
      EXPECT_EQ(result->body.find(secret), std::string::npos) << "a password is never answered";
  }
  // The simulator's own count of tags, so the kill is confirmed without relying on the gateway's
  // answer.
  EXPECT_EQ(field_control(sim_.control_port(), "count"), "ok 0") << "the kill reached the tag";
  // The gateway has to exit cleanly, and its log is read only afterwards, when nothing more can be
  // added to it.
  ASSERT_EQ(gateway.stop(), 0);
  std::ifstream err(gateway.stderr_path());
  std::stringstream log;
  log << err.rdbuf();
  for (const std::string& secret : {access, kill, kReadWrite})
    EXPECT_EQ(log.str().find(secret), std::string::npos) << "never logged";
  // Each change is logged with the token's line in its file, not the token.
  EXPECT_NE(log.str().find("POST " + tag + "/kill 200 (token on line 3)"), std::string::npos)
      << log.str();
}

// An event stream read on a thread of its own, its events gathered.
class Stream {
 public:
  Stream(int port, const std::string& token, const std::string& last_event_id) {
    // Port, token and id are captured by value: the references end with the constructor's
    // arguments, some of them temporaries, while the thread lives on. Capturing this means the
    // object must stay where it is, so it is held in place or behind a pointer.
    thread_ = std::thread([=, this] {
      httplib::Client c("127.0.0.1", port);
      c.set_bearer_token_auth(token.c_str());
      httplib::Headers headers;
      if (!last_event_id.empty()) headers.emplace("Last-Event-ID", last_event_id);
      c.Get(
          "/api/v1/events", headers,
          [&](const httplib::Response& res) {
            // Recorded when the headers arrive, before there is any body, so status() can tell a
            // refusal from a request still waiting for its answer, which is 0.
            status_ = res.status;
            return true;
          },
          [&](const char* data, std::size_t size) {
            const std::lock_guard<std::mutex> lock(mutex_);
            text_.append(data, size);
            // A refusal may have a body too, so data alone does not count as connected; the status
            // has to be 200 as well.
            connected_ = status_ == 200;
            // Returning false is what ends the request. The flag is looked at only when data comes
            // in, so a quiet stream ends at its next event or keep-alive.
            return !stop_;
          });
    });
  }
  // Joins before the members that the thread uses are destroyed. This blocks until the request has
  // ended, which may take until the next data.
  ~Stream() {
    stop();
    thread_.join();
  }
  // Lets go of the stream at its next data, without waiting for it.
  void stop() { stop_ = true; }
  int status() const { return status_; }
  // The events' data so far, as JSON, with their ids.
  std::vector<json> events() {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<json> out;
    std::istringstream lines(text_);
    std::string line;
    while (std::getline(lines, line)) {
      if (line.rfind("data: ", 0) == 0) out.push_back(json::parse(line.substr(6), nullptr, false));
    }
    return out;
  }
  bool connected() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return connected_;
  }

 private:
  std::mutex mutex_;
  std::string text_;
  bool connected_ = false;
  // Atomic because the request's thread writes it without taking the mutex.
  std::atomic<int> status_{0};
  std::atomic<bool> stop_{false};
  // Started in the constructor's body, when the members above are already initialised.
  std::thread thread_;
};

TEST_F(GatewayHttpE2E, TheEventStreamDeliversAnArrivalWithinASecondAndResumes) {
  // Kept outside the block so that the events outlive the first stream, which is closed before the
  // second one resumes.
  std::vector<json> seen;
  {
    Stream stream(port_, kReadOnly, "");
    // The first keep-alive comment says the stream is open.
    ASSERT_TRUE(wait_until([&] { return stream.connected(); }, kWait));
    // Taken before the tag is added, so the measured second covers the control command, the
    // inventory that finds the tag, the delivery and the polling here.
    const auto added = std::chrono::steady_clock::now();
    ASSERT_EQ(field_control(sim_.control_port(), "add " + kEpc), "ok");
    ASSERT_TRUE(wait_until([&] { return !stream.events().empty(); }, kWait));
    EXPECT_LT(std::chrono::steady_clock::now() - added, std::chrono::seconds(1));
    ASSERT_EQ(field_control(sim_.control_port(), "remove " + kEpc), "ok");
    // The departure follows only after the 1 s of depart_after has passed without a read, hence no
    // tight limit here.
    ASSERT_TRUE(wait_until([&] { return stream.events().size() >= 2; }, kWait));
    seen = stream.events();
  }
  // The tag was read many times while it was present, at one inventory every 20 ms, yet there are
  // just the two changes.
  ASSERT_EQ(seen.size(), 2u);
  const json doc = openapi();
  // Validated directly against the Event schema, since conforms() looks only at bodies documented
  // as application/json.
  for (const json& event : seen)
    validate(doc, doc["components"]["schemas"]["Event"], event, "event");
  EXPECT_EQ(seen[0]["event"], "arrived");
  EXPECT_EQ(seen[0]["epc"], kEpc);
  EXPECT_EQ(seen[1]["event"], "departed");
  // The same JSON as the stdout output's events (less its "type").
  const std::vector<json> lines = gateway_.lines();
  bool same = false;
  // Taken by copy so that "type" can be erased. The comparison then covers every remaining field,
  // the id included.
  for (json line : lines) {
    line.erase("type");
    same = same || line == seen[0];
  }
  EXPECT_TRUE(same) << seen[0];

  // A client that saw the arrival gets the departure, and only it.
  Stream resumed(port_, kReadOnly, std::to_string(seen[0]["id"].get<std::uint64_t>()));
  ASSERT_TRUE(wait_until([&] { return !resumed.events().empty(); }, kWait));
  const std::vector<json> again = resumed.events();
  ASSERT_EQ(again.size(), 1u);
  EXPECT_EQ(again[0], seen[1]);
}

TEST_F(GatewayHttpE2E, StreamsBeyondTheLimitGet503AndTheApiStillAnswers) {
  // Held by pointer because a Stream, with its mutex and atomics, can be neither copied nor moved.
  std::vector<std::unique_ptr<Stream>> streams;
  for (int i = 0; i < quorlin::gateway::kMaxEventStreams; ++i)
    streams.push_back(std::make_unique<Stream>(port_, kReadOnly, ""));
  // Every place has to be taken before the next request. If one stream were still connecting, that
  // request could get its place instead of the 503.
  ASSERT_TRUE(wait_until(
      [&] {
        return std::all_of(streams.begin(), streams.end(), [](auto& s) { return s->connected(); });
      },
      kWait));
  const json doc = openapi();
  const httplib::Result refused = call("get", "/api/v1/events", kReadOnly);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 503) << refused->body;
  conforms(doc, "get", "/api/v1/events", refused);
  const httplib::Result readers = call("get", "/api/v1/readers", kReadOnly);
  ASSERT_TRUE(readers);
  EXPECT_EQ(readers->status, 200) << "threads are left for the API";
  // A stream that ends gives its place back.
  streams.back()->stop();
  streams.pop_back();
  // The gateway may notice the closed connection a little later, so a new stream is tried until
  // one is let in. Each try waits for its status, since 0 means no answer yet, and closes again
  // when it goes out of scope.
  ASSERT_TRUE(wait_until(
      [&] {
        Stream again(port_, kReadOnly, "");
        wait_until([&] { return again.status() != 0; }, kWait);
        return again.status() == 200;
      },
      kWait));
  // Flags all the streams first, so that they wind down side by side. Left to the destructors,
  // each would be told to stop only after the one before it had been joined.
  for (auto& stream : streams) stream->stop();
}

// Sends three settings in one request and makes the reader refuse the second, to show how far a
// partly applied change got and how it is reported.
TEST_F(GatewayHttpE2E, ASettingTheReaderRefusesGets502SayingWhatTookBeforeIt) {
  gateway_.stop();
  // The simulator is started again with a fault and may get another port, so the configuration has
  // to be built after that start, not before.
  sim_.stop();
  // SetRegion answered with a status the reader uses for a refused parameter.
  ASSERT_TRUE(
      sim_.start({"--tcp", "0", "--tags", "0", "--control", "0", "--fault", "0x22:status=0xFF"}));
  GatewayProcess gateway;
  ASSERT_TRUE(gateway.start(gateway_file()));
  ASSERT_TRUE(wait_until([&] { return (port_ = listening_port_of(gateway)) > 0; }, kWait));
  ASSERT_TRUE(gateway.wait_for(
      [](const json& l) { return l.value("type", "") == "status" && l["state"] == "online"; },
      kWait));
  const std::string path = "/api/v1/readers/door/settings";
  // Power is applied first, then the region, which fails, and the scan time would come last.
  const httplib::Result result =
      call("put", path, kReadWrite, R"({"power":21,"region":[78,0],"scan_time_ms":900})");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 502) << result->body;
  conforms(openapi(), "put", path, result);
  const json body = json::parse(result->body);
  EXPECT_EQ(body["applied"], json::array({"power"}));
  EXPECT_EQ(body["failed"], "region");
  // The status injected by the fault, passed on unchanged.
  EXPECT_EQ(body["code"], 0xFF);
  // Asks the reader's page and not the failed answer, to see what the reader was really left with.
  const json now = json::parse(call("get", "/api/v1/readers/door", kReadOnly)->body);
  EXPECT_EQ(now["settings"]["power_dbm"], 21) << "what took, took";
  EXPECT_NE(now["settings"]["scan_time_ms"], 900) << "and nothing after the refusal";
  EXPECT_EQ(gateway.stop(), 0);
}

TEST_F(GatewayHttpE2E, AReaderThatIsOfflineGets503WithItsReason) {
  sim_.stop();
  // The gateway has to find out for itself that the reader is gone. Asking earlier could catch it
  // while it still takes the reader to be online.
  ASSERT_TRUE(gateway_.wait_for(
      [](const json& l) { return l.value("type", "") == "status" && l["state"] == "offline"; },
      kWait));
  const httplib::Result result =
      call("put", "/api/v1/readers/door/settings", kReadWrite, R"({"power":20})");
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 503) << result->body;
  const json body = json::parse(result->body);
  EXPECT_EQ(body["state"], "offline");
  // The wording is left open; it just must not be empty.
  EXPECT_FALSE(body.value("reason", "").empty());
  conforms(openapi(), "put", "/api/v1/readers/door/settings", result);
}

// Starts one gateway with a certificate, a listed origin and a store, and checks each through the
// same TLS client.
TEST_F(GatewayHttpE2E, TlsListedOriginsAndTheHistoryOfAStateFile) {
  gateway_.stop();
  // Has to come before the gateway starts, as the configuration names web.crt and web.key in this
  // folder.
  ASSERT_TRUE(quorlin::test::make_web_certificate(folder_));
  GatewayProcess gateway;
  // A new table can be appended safely because it ends the [[reader]] table before it.
  const std::string file = gateway_file() + "[store]\npath = \"" + folder_ + "/state.db\"\n";
  const std::string http = "[http]\n";
  std::string config = file;
  // The TLS and origin keys are put directly under [http], ahead of the keys already there.
  config.replace(config.find(http), http.size(),
                 http + "cert_file = \"" + folder_ + "/web.crt\"\nkey_file = \"" + folder_ +
                     "/web.key\"\ncors_origins = [\"https://dock.example\"]\n");
  ASSERT_TRUE(gateway.start(config));
  // A local variable and not port_, because call() speaks plain HTTP and could not use this port.
  int port = -1;
  ASSERT_TRUE(wait_until([&] { return (port = listening_port_of(gateway)) > 0; }, kWait));
  ASSERT_TRUE(gateway.wait_for(
      [](const json& l) { return l.value("type", "") == "status" && l["state"] == "online"; },
      kWait));
  ASSERT_EQ(field_control(sim_.control_port(), "add " + kEpc), "ok");
  ASSERT_TRUE(
      gateway.wait_for([](const json& l) { return l.value("event", "") == "arrived"; }, kWait));

  httplib::SSLClient tls("127.0.0.1", port);
  // The gateway's own certificate serves as the CA file, so verification can stay on without a
  // system-wide authority.
  tls.set_ca_cert_path((folder_ + "/web.crt").c_str());
  tls.enable_server_certificate_verification(true);
  tls.set_bearer_token_auth(kReadOnly.c_str());
  const httplib::Result readers = tls.Get("/api/v1/readers");
  ASSERT_TRUE(readers) << httplib::to_string(readers.error());
  EXPECT_EQ(readers->status, 200);
  httplib::Client plain("127.0.0.1", port);
  plain.set_read_timeout(2, 0);
  const httplib::Result refused = plain.Get("/healthz");
  // Either outcome will do, no answer at all or an error status, as long as the health check does
  // not succeed unencrypted.
  EXPECT_TRUE(!refused || refused->status != 200) << "no plain HTTP on the TLS port";

  // CORS: a listed origin is named back, any other gets nothing; a
  // preflight (which carries no token) is answered for listed origins only.
  const struct {
    const char* origin;
    const char* method;
    int status;
    bool allowed;
  } origins[] = {{"https://dock.example", "GET", 200, true},
                 {"https://evil.example", "GET", 200, false},
                 {"https://dock.example", "OPTIONS", 204, true},
                 {"https://evil.example", "OPTIONS", 403, false}};
  for (const auto& row : origins) {
    SCOPED_TRACE(std::string(row.method) + " from " + row.origin);
    const httplib::Headers headers{{"Origin", row.origin}};
    const httplib::Result result = std::string(row.method) == "GET"
                                       ? tls.Get("/api/v1/tags", headers)
                                       : tls.Options("/api/v1/readers/door/settings", headers);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, row.status);
    // A missing header reads as an empty string, so one comparison covers both cases. A listed
    // origin has to come back exactly, which "*" would not satisfy.
    EXPECT_EQ(result->get_header_value("Access-Control-Allow-Origin"),
              row.allowed ? row.origin : "");
  }

  // The history of the tag, paged, from the state file.
  ASSERT_EQ(field_control(sim_.control_port(), "remove " + kEpc), "ok");
  // Waits for the departure, so that the tag has two events before the pages are counted.
  ASSERT_TRUE(
      gateway.wait_for([](const json& l) { return l.value("event", "") == "departed"; }, kWait));
  const json doc = openapi();
  const std::string path = "/api/v1/history?epc=" + kEpc + "&reader=door&limit=1";
  const httplib::Result first = tls.Get(path);
  conforms(doc, "get", path, first);
  ASSERT_EQ(first->status, 200) << first->body;
  const json page = json::parse(first->body);
  // The total counts every match and not the page: with limit=1 it is still 2 while one event is
  // returned.
  EXPECT_EQ(page["total"], 2);
  ASSERT_EQ(page["events"].size(), 1u);
  EXPECT_EQ(page["events"][0]["event"], "arrived");
  // Skips the arrival, which shows that pages run from the oldest event to the newest.
  const json second = json::parse(tls.Get(path + "&offset=1")->body);
  ASSERT_EQ(second["events"].size(), 1u);
  EXPECT_EQ(second["events"][0]["event"], "departed");
  // The path already has reader=door, so this names the reader twice. An answer without a total
  // falls back to -1, which sets a refusal apart from an empty result with a total of 0.
  EXPECT_EQ(json::parse(tls.Get(path + "&reader=gate")->body).value("total", -1), -1)
      << "a repeated parameter is refused";
  EXPECT_EQ(json::parse(tls.Get("/api/v1/history?epc=" + kEpc + "&zone=yard")->body)["total"], 0);
  const json everything = json::parse(tls.Get("/api/v1/history?zone=dock")->body);
  EXPECT_EQ(everything["total"], 2) << "every tag's events in the zone";
  // The time is given in milliseconds since the epoch. Both events lie before it, so the result is
  // empty but still a proper answer with a total.
  const json later =
      json::parse(tls.Get("/api/v1/history?since=" +
                          std::to_string(std::chrono::duration_cast<milliseconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count()))
                      ->body);
  EXPECT_EQ(later["total"], 0) << "nothing since now";
  EXPECT_EQ(gateway.stop(), 0);
}

}  // namespace

// The web face's pure parts: request bodies, path parts and query filters
// as tables of what is taken and what is refused (with the field a 400
// names), the token file and the Authorization header, the [http] table of
// the configuration, and the event ring's resumption and gaps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/gateway/config_parse.h"
#include "tools/gateway/event_json.h"
#include "tools/gateway/http_event_ring.h"
#include "tools/gateway/http_request.h"
#include "tools/gateway/http_tag_list.h"
#include "tools/gateway/http_tokens.h"

namespace {

using namespace quorlin::gateway;
using std::chrono::milliseconds;

// Calls the parsers behind the web face directly, without a server, and checks what they accept,
// what they refuse and how the refusal is worded. Body parsers are run through tables of rows: a
// refused body must name the offending field, and the few accepted bodies that matter are then
// looked at value by value. Query filters, the tag list's JSON, the token file and the [http]
// table are tested in the same row-by-row way. The event ring is the one part with state, so the
// order of calls in its test matters.
struct BodyRow {
  const char* body;
  const char* refused_field;  // "" when taken
};

// Runs one parser over its rows. Parse is any callable that takes the body and a BadField to fill
// in, and returns whether the body was taken; the callers wrap their parser in a lambda that
// reduces its optional result to that bool.
template <typename Parse>
void check_rows(const std::vector<BodyRow>& rows, Parse parse) {
  for (const BodyRow& row : rows) {
    SCOPED_TRACE(row.body);
    // A fresh BadField for each row, so that a name left by an earlier refusal cannot make a later
    // row pass.
    BadField bad;
    const bool taken = parse(row.body, &bad);
    // An empty refused_field means the body should be taken. The streamed field shows what was
    // blamed when a good body is refused.
    EXPECT_EQ(taken, std::string(row.refused_field).empty()) << bad.field;
    if (!taken) {
      EXPECT_EQ(bad.field, row.refused_field);
    }
  }
}

TEST(GatewayHttpRequest, SettingsBodiesAreTakenOrRefusedByTheirField) {
  // Text that is not a JSON object, or an object that changes nothing, is blamed on "body";
  // otherwise the key itself is named, unknown keys included. An empty key has no name to give, so
  // it falls back to "body". For scan_time_ms, 300 and 25500 are taken while 200 is too low and
  // 1050 lies between steps of 100. A region is a pair of values that each fit a byte, so one
  // value, 256 and -1 are all refused.
  check_rows(
      {
          {R"({"power":0})", ""},
          {R"({"power":30,"scan_time_ms":300,"address":254,"baud":115200,"work_mode":1,)"
           R"("region":[49,3]})",
           ""},
          {R"({"scan_time_ms":25500})", ""},
          {"", "body"},
          {"[]", "body"},
          {R"({"power":)", "body"},
          {"{}", "body"},
          {R"({"power":31})", "power"},
          {R"({"power":-1})", "power"},
          {R"({"power":"20"})", "power"},
          {R"({"power":20.5})", "power"},
          {R"({"scan_time_ms":200})", "scan_time_ms"},
          {R"({"scan_time_ms":1050})", "scan_time_ms"},
          {R"({"address":255})", "address"},
          {R"({"baud":4800})", "baud"},
          {R"({"baud":99999999999})", "baud"},
          {R"({"region":[1]})", "region"},
          {R"({"region":[1,256]})", "region"},
          {R"({"region":[-1,2]})", "region"},
          {R"({"volume":11})", "volume"},
          {R"({"":11})", "body"},
      },
      [](const char* body, BadField* bad) { return parse_settings(body, bad).has_value(); });
  BadField bad;
  const auto change = parse_settings(R"({"baud":57600,"region":[49,3]})", &bad);
  ASSERT_TRUE(change);
  EXPECT_EQ(change->baud_code, 5) << "the library's code, not the rate";
  EXPECT_EQ((*change->region)[0], 49);
  // A setting missing from the body stays unset, which is how a caller can tell it from one set to
  // 0.
  EXPECT_FALSE(change->power);
}

TEST(GatewayHttpRequest, TagAccessBodiesCarryWholeWordsAndAFourBytePassword) {
  // A password is a string of exactly 8 hex digits: seven digits, a G or a bare number are
  // refused. The last row shows that a read does not accept a write's data key.
  check_rows({{R"({"word_count":1})", ""},
              {R"({"bank":0,"word_address":2,"word_count":2,"password":"0a0B0c0D"})", ""},
              {R"({"word_count":120})", ""},
              {R"({})", "word_count"},
              {R"({"word_count":0})", "word_count"},
              {R"({"word_count":121})", "word_count"},
              {R"({"word_count":1,"bank":4})", "bank"},
              {R"({"word_count":1,"word_address":256})", "word_address"},
              {R"({"word_count":1,"password":"0A0B0C0"})", "password"},
              {R"({"word_count":1,"password":"0A0B0C0G"})", "password"},
              {R"({"word_count":1,"password":12345678})", "password"},
              {R"({"word_count":1,"data":"00"})", "data"}},
             [](const char* body, BadField* bad) { return parse_tag_read(body, bad).has_value(); });
  // Data must come as whole words of 4 hex digits, so "CAF" fails, and 33 words (132 digits) are
  // too many. word_count is refused because the length of the data already gives it. The row built
  // with c_str() points into a temporary string that lives until this whole call ends, so the rows
  // must stay inside the call and not move to a variable.
  check_rows(
      {{R"({"data":"CAFE"})", ""},
       {R"({"data":"cafe1234","bank":1,"word_address":2})", ""},
       {R"({})", "data"},
       {R"({"data":""})", "data"},
       {R"({"data":"CAF"})", "data"},
       {R"({"data":"CAFEX234"})", "data"},
       {R"({"data":1234})", "data"},
       {(R"({"data":")" + std::string(33 * 4, 'A') + "\"}").c_str(), "data"},
       {R"({"data":"CAFE","word_count":1})", "word_count"}},
      [](const char* body, BadField* bad) { return parse_tag_write(body, bad).has_value(); });
  BadField bad;
  const auto write = parse_tag_write(R"({"data":"cafe1234","password":"0a0b0c0d"})", &bad);
  ASSERT_TRUE(write);
  EXPECT_EQ(write->words, (std::vector<std::uint8_t>{0xCA, 0xFE, 0x12, 0x34}));
  // Eight hex digits are 4 bytes, which make 2 words.
  EXPECT_EQ(write->word_count, 2);
  EXPECT_EQ(write->password, (std::array<std::uint8_t, 4>{0x0A, 0x0B, 0x0C, 0x0D}));
  EXPECT_EQ(write->bank, 3) << "user memory unless said";
}

TEST(GatewayHttpRequest, LocksNameTheirAreaAndActionAndKillsANonZeroPassword) {
  // Area names are matched by exact case, so "User" is refused, and so is a number in place of the
  // name.
  check_rows({{R"({"area":"user","action":"lock"})", ""},
              {R"({"area":"kill_password","action":"permalock","password":"0a0b0c0d"})", ""},
              {R"({"action":"lock"})", "area"},
              {R"({"area":"User","action":"lock"})", "area"},
              {R"({"area":4,"action":"lock"})", "area"},
              {R"({"area":"tid"})", "action"},
              {R"({"area":"tid","action":"seal"})", "action"},
              {R"({"area":"tid","action":"lock","password":"123"})", "password"},
              {R"({"area":"tid","action":"lock","bank":1})", "bank"}},
             [](const char* body, BadField* bad) { return parse_tag_lock(body, bad).has_value(); });
  // The last row both lacks kill_password and has a key that is not known; the refusal names the
  // key that is there, not the one that is missing.
  check_rows({{R"({"kill_password":"12345678"})", ""},
              {"{}", "kill_password"},
              {R"({"kill_password":"00000000"})", "kill_password"},
              {R"({"kill_password":"1234567"})", "kill_password"},
              {R"({"password":"12345678"})", "password"}},
             [](const char* body, BadField* bad) { return parse_tag_kill(body, bad).has_value(); });
  BadField bad;
  // The reader's lock bytes: the area's and the action's places in their lists.
  const struct {
    const char* body;
    std::uint8_t area;
    std::uint8_t action;
  } bytes[] = {{R"({"area":"kill_password","action":"unlock"})", 0, 0},
               {R"({"area":"access_password","action":"permaunlock"})", 1, 1},
               {R"({"area":"epc","action":"lock"})", 2, 2},
               {R"({"area":"tid","action":"permalock"})", 3, 3},
               {R"({"area":"user","action":"lock"})", 4, 2}};
  // Pins the numbers sent for each name: "user" with "lock" must give 4 and 2. Reordering a list
  // in the parser would lock another area, and this loop would catch it.
  for (const auto& row : bytes) {
    const auto lock = parse_tag_lock(row.body, &bad);
    ASSERT_TRUE(lock) << row.body;
    EXPECT_EQ(lock->area, row.area) << row.body;
    EXPECT_EQ(lock->action, row.action) << row.body;
  }
  EXPECT_EQ(*parse_tag_kill(R"({"kill_password":"0a0b0c0d"})", &bad),
            (std::array<std::uint8_t, 4>{0x0A, 0x0B, 0x0C, 0x0D}));
}

TEST(GatewayHttpRequest, InventoryBodiesMayBeEmpty) {
  // An empty body is fine here, unlike for settings, because an inventory has defaults to fall
  // back on. The limits shown are 15 for q and 3 for session.
  check_rows(
      {{"", ""},
       {"{}", ""},
       {R"({"q":15,"session":3})", ""},
       {R"({"q":16})", "q"},
       {R"({"session":4})", "session"},
       {"nonsense", "body"}},
      [](const char* body, BadField* bad) { return parse_inventory(body, bad).has_value(); });
}

TEST(GatewayHttpRequest, EpcsAndEventIds) {
  // The result is the upper-case form, so that later comparisons with stored EPCs can be plain
  // string matches.
  EXPECT_EQ(parse_epc("300000000000000000000c03"), "300000000000000000000C03");
  EXPECT_EQ(parse_epc("ABCD"), "ABCD");
  EXPECT_EQ(parse_epc(std::string(31 * 4, 'A')), std::string(31 * 4, 'A'));
  // The length must be a multiple of 4 digits and not zero, and a blank inside is refused like any
  // other non-hex character.
  for (const char* bad : {"", "ABC", "ABCDE", "ABCG", "AB D"}) EXPECT_FALSE(parse_epc(bad)) << bad;
  EXPECT_FALSE(parse_epc(std::string(32 * 4, 'A'))) << "an EPC is at most 31 words";
  EXPECT_EQ(parse_event_id("1798221476067001"), 1798221476067001u);
  // The last value is 2^64, one more than 64 bits can hold. A leading blank and trailing letters
  // are refused too, so the whole string has to be digits.
  for (const char* bad : {"", "-1", "12a", " 12", "18446744073709551616"})
    EXPECT_FALSE(parse_event_id(bad)) << bad;
}

TEST(GatewayHttpRequest, TagFiltersAndHistoryQueries) {
  BadField bad;
  // The prefix is given in lower case and with 5 digits: unlike a full EPC it need not be made of
  // whole words.
  const auto filter = parse_tag_filter({{"reader", "door"}, {"epc_prefix", "3000a"}}, &bad);
  ASSERT_TRUE(filter);
  PresentTag tag;
  tag.reader = "door";
  tag.zone = "dock";
  tag.epc = "3000A1";
  EXPECT_TRUE(filter->matches(tag));
  tag.epc = "3000B1";
  EXPECT_FALSE(filter->matches(tag)) << "the prefix compares upper-case hex";
  tag.epc = "300";
  EXPECT_FALSE(filter->matches(tag)) << "a prefix longer than the EPC";
  // An unknown parameter is refused rather than ignored, and so is one given twice, since there
  // would be no telling which value was meant.
  const struct {
    QueryParams query;
    const char* field;
  } refused[] = {{{{"colour", "red"}}, "colour"},
                 {{{"epc_prefix", "xyz"}}, "epc_prefix"},
                 {{{"reader", "a"}, {"reader", "b"}}, "reader"}};
  for (const auto& row : refused) {
    EXPECT_FALSE(parse_tag_filter(row.query, &bad));
    EXPECT_EQ(bad.field, row.field);
  }
  // The order of the parameters follows no rule the parser is known to need; the EPC comes back in
  // upper case like that of parse_epc.
  const auto history = parse_history_query(
      {{"epc", "abcd"}, {"since", "10"}, {"until", "20"}, {"offset", "5"}, {"limit", "7"}}, &bad);
  ASSERT_TRUE(history);
  EXPECT_EQ(history->epc, "ABCD");
  EXPECT_EQ(history->since_ms, 10);
  EXPECT_EQ(history->offset, 5u);
  EXPECT_EQ(history->limit, 7u);
  const auto every_tag = parse_history_query({{"zone", "dock"}}, &bad);
  ASSERT_TRUE(every_tag) << "the EPC is a filter like the others";
  EXPECT_TRUE(every_tag->epc.empty());
  // 100 is the limit used when the query gives none.
  EXPECT_EQ(every_tag->limit, 100u);
  // Here a repeated parameter is refused even when both values agree. For limit, 0 and 1001 both
  // lie outside the range.
  const struct {
    QueryParams query;
    const char* field;
  } bad_history[] = {{{{"epc", "ABC"}}, "epc"},
                     {{{"epc", "ABCD"}, {"epc", "ABCD"}}, "epc"},
                     {{{"epc", "ABCD"}, {"since", "-1"}}, "since"},
                     {{{"epc", "ABCD"}, {"until", "soon"}}, "until"},
                     {{{"epc", "ABCD"}, {"limit", "0"}}, "limit"},
                     {{{"epc", "ABCD"}, {"limit", "1001"}}, "limit"},
                     {{{"epc", "ABCD"}, {"page", "2"}}, "page"},
                     // "?epc=ABCD&=x": a refusal still names something.
                     {{{"epc", "ABCD"}, {"", "x"}}, "query"}};
  for (const auto& row : bad_history) {
    EXPECT_FALSE(parse_history_query(row.query, &bad)) << row.field;
    EXPECT_EQ(bad.field, row.field);
  }
}

TEST(GatewayHttpTagList, TheWrittenBodyIsTheJsonOfEachTagThatMatches) {
  using nlohmann::json;
  // The 123 ms matter: adding 999 gives 1122, which moves into the next second with .122 left,
  // while subtracting 123 or adding 61,877 lands on a whole second with .000.
  const TimePoint t0{std::chrono::milliseconds(1'700'000'000'123)};
  const std::vector<PresentTag> tags = {
      {"k1", "door", "dock", "E2000001", "E2801105", 1, t0, t0 + milliseconds(999), 7},
      // A second later, to move past the kept seconds; no zone, no TID.
      {"k2", "door", "", "E2000002", "", 2, t0 + milliseconds(1000), t0 + milliseconds(61'877), 1},
      // Names from the file may hold anything JSON must escape.
      {"k3", "gate \"3\"\\\n\x01", "yard\t", "3000", "", 4, t0 - milliseconds(123), t0, 2},
  };
  // Builds the expected object with the JSON library from the same tag, as a second opinion on the
  // hand-written text. An empty zone or TID becomes null, not an empty string.
  const auto expected = [](const PresentTag& tag) {
    return json{{"reader", tag.reader},
                {"zone", tag.zone.empty() ? json() : json(tag.zone)},
                {"epc", tag.epc},
                {"tid", tag.tid.empty() ? json() : json(tag.tid)},
                {"antenna", tag.antenna},
                {"first_seen", rfc3339(tag.first_seen)},
                {"last_seen", rfc3339(tag.last_seen)},
                {"count", tag.count}};
  };
  // The filter's fields are reader, zone and EPC prefix, in that order; an empty one matches any
  // tag, so the first row lists all three.
  const struct {
    TagFilter filter;
    std::vector<std::size_t> matched;
  } rows[] = {{{}, {0, 1, 2}},
              {{"door", "", ""}, {0, 1}},
              {{"", "dock", ""}, {0}},
              {{"", "", "E200"}, {0, 1}},
              {{"nobody", "", ""}, {}}};
  for (const auto& row : rows) {
    // Both sides are compared as parsed values, so key order and spacing are free, but text with a
    // bad escape would fail to parse.
    const json body = json::parse(tag_list_json(tags, row.filter));
    json list = json::array();
    for (const std::size_t i : row.matched) list.push_back(expected(tags[i]));
    EXPECT_EQ(body, (json{{"count", row.matched.size()}, {"tags", list}}));
  }
}

TEST(GatewayHttpTokens, AFileOfTokensGrantsWhatEachLineSays) {
  std::string error;
  const auto tokens = TokenSet::parse(
      "# the dock's tablets\nread-only  ro-0123456789abcdef\n\nread-write rw-0123456789abcdef # "
      "ops\n",
      "tokens", &error);
  ASSERT_TRUE(tokens) << error;
  // Two of the four lines hold tokens; the comment and the blank line add none, though both count
  // towards the line number 4 checked below.
  EXPECT_EQ(tokens->size(), 2u);
  EXPECT_EQ(tokens->check("Bearer ro-0123456789abcdef"), Access::kReadOnly);
  EXPECT_EQ(tokens->check("Bearer rw-0123456789abcdef"), Access::kReadWrite);
  EXPECT_EQ(tokens->grant("Bearer rw-0123456789abcdef").line, 4) << "the log names it by line";
  // The match is exact: one character less or more, a lower-case "bearer", another scheme, a
  // second space or a missing scheme each give no access.
  for (const char* refused :
       {"", "Bearer ", "Bearer rw-0123456789abcde", "Bearer rw-0123456789abcdefX",
        "bearer rw-0123456789abcdef", "Basic rw-0123456789abcdef", "Bearer  rw-0123456789abcdef",
        "rw-0123456789abcdef"}) {
    EXPECT_EQ(tokens->check(refused), Access::kNone) << refused;
  }
  const struct {
    const char* text;
    const char* error;
  } bad_files[] = {
      {"", "tokens: expected at least one token"},
      {"# nothing\n", "tokens: expected at least one token"},
      {"admin abcdefghijklmnopq\n",
       "tokens:1: expected \"read-only TOKEN\" or \"read-write TOKEN\""},
      {"read-only short\n", "tokens:1: expected one token of at least 16"},
      {"read-only\n", "tokens:1: expected one token"},
      {"\nread-only abcdefghijklmnopq extra\n", "tokens:2: expected one token"},
      {"read-only abcdefghijklmnop\"q\n", "tokens:1: expected one token"},
  };
  for (const auto& row : bad_files) {
    SCOPED_TRACE(row.text);
    EXPECT_FALSE(TokenSet::parse(row.text, "tokens", &error));
    // rfind from position 0 is a starts-with test: rows give the beginning of the message and
    // leave the rest free.
    EXPECT_EQ(error.rfind(row.error, 0), 0u) << error;
    // The needle is the first 16 letters shared by the long tokens in these rows, so quoting any
    // of those tokens in a message would be caught.
    EXPECT_EQ(error.find("abcdefghijklmnop"), std::string::npos) << "a token is never shown";
  }
}

TEST(GatewayHttpConfig, TheHttpTableIsCheckedLikeTheRest) {
  const std::string readers =
      "[output.stdout]\n[[reader]]\nname = \"a\"\ntcp = \"127.0.0.1:4000\"\n";
  const auto good =
      parse_config(readers +
                       "[http]\ntokens_file = \"/etc/t\"\nport = 0\n"
                       "cors_origins = [\"https://dock.example\"]\nbody_limit = 4096\n"
                       "[gateway]\nallow_lock = true\n",
                   "gw.toml");
  ASSERT_TRUE(good.config) << (good.errors.empty() ? "" : good.errors[0]);
  const HttpConfig& http = good.config->http;
  EXPECT_TRUE(http.enabled);
  EXPECT_EQ(http.address, "127.0.0.1") << "loopback unless opened up";
  // Port 0 is accepted here, unlike in a reader's tcp address, where the port must be from 1024 to
  // 65535.
  EXPECT_EQ(http.port, 0);
  EXPECT_EQ(http.cors_origins, std::vector<std::string>{"https://dock.example"});
  EXPECT_EQ(http.body_limit, 4096u);
  EXPECT_TRUE(good.config->allow_lock);
  // Permission to lock does not bring permission to kill; each has to be given by itself.
  EXPECT_FALSE(good.config->allow_kill);
  EXPECT_FALSE(parse_config(readers, "gw.toml").config->http.enabled) << "off unless configured";
  const struct {
    const char* table;
    const char* error;
  } rows[] = {
      {"[http]\n", "gw.toml:5: http.tokens_file: expected a file of tokens"},
      {"[http]\ntokens_file = \"t\"\naddress = \"localhost\"\n",
       "gw.toml:7: http.address: expected a dotted IPv4 address"},
      {"[http]\ntokens_file = \"t\"\nport = 70000\n", "gw.toml:7: http.port: expected an integer"},
      {"[http]\ntokens_file = \"t\"\ncert_file = \"c.pem\"\n",
       "gw.toml:5: http.cert_file: expected cert_file and key_file together"},
      {"[http]\ntokens_file = \"t\"\ncors_origins = [\"*\"]\n",
       "gw.toml:7: http.cors_origins: expected an array of origins"},
      {"[http]\ntokens_file = \"t\"\nbody_limit = 10\n", "gw.toml:7: http.body_limit: expected"},
      {"[http]\ntokens_file = \"t\"\ntoken = \"abc\"\n", "gw.toml:7: http.token: unknown key"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.table);
    const auto parsed = parse_config(readers + row.table, "gw.toml");
    ASSERT_FALSE(parsed.errors.empty());
    // Checks the first error's beginning and, unlike the table of bad files for the rest of the
    // configuration, does not insist that it is the only one.
    EXPECT_EQ(parsed.errors[0].rfind(row.error, 0), 0u) << parsed.errors[0];
  }
}

TagEvent event_with_id(std::uint64_t id) {
  TagEvent event;
  event.id = id;
  event.epc = "ABCD";
  return event;
}

TEST(GatewayHttpEventRing, ResumesAfterAnIdAndSaysWhenItHasLostTheGap) {
  // Room for 3 events, fewer than the 5 added below, so that the oldest ones are pushed out.
  EventRing ring(3);
  // The arguments are the last id seen, the most events to return and how long to wait. A wait of
  // zero keeps these calls from blocking when there is nothing to give.
  EXPECT_TRUE(ring.after(0, 10, milliseconds(0)).events.empty());
  for (std::uint64_t id = 10; id <= 14; ++id) ring.event(event_with_id(id));
  // The ring holds 12, 13, 14.
  const auto ids = [](const EventRing::Taken& taken) {
    std::vector<std::uint64_t> out;
    for (const RingEvent& e : taken.events) out.push_back(e.id);
    return out;
  };
  EXPECT_EQ(ids(ring.after(12, 10, milliseconds(0))), (std::vector<std::uint64_t>{13, 14}));
  EXPECT_FALSE(ring.after(12, 10, milliseconds(0)).gap);
  // After 13 just one event is left and one is allowed, so the smallest limit still delivers it.
  EXPECT_EQ(ids(ring.after(13, 1, milliseconds(0))), (std::vector<std::uint64_t>{14}));
  EXPECT_TRUE(ring.after(14, 10, milliseconds(0)).events.empty());
  // A reader that last saw 10 has missed 11, so the ring gives what it still holds and raises the
  // gap flag instead of failing.
  const auto behind = ring.after(10, 10, milliseconds(0));
  EXPECT_TRUE(behind.gap) << "11 has left the ring";
  EXPECT_EQ(ids(behind), (std::vector<std::uint64_t>{12, 13, 14}));
  EXPECT_FALSE(ring.after(11, 10, milliseconds(0)).gap) << "11 seen: 12 on is all held";
  EXPECT_EQ(ring.newest(), 14u);
  // Counts the events ever added, 10 to 14, including the two no longer held.
  EXPECT_EQ(ring.total(), 5u);
  // The ring hands out events already written as JSON, so the EPC set by event_with_id must show
  // up in that text.
  EXPECT_NE(ring.after(13, 1, milliseconds(0)).events[0].json.find("\"epc\":\"ABCD\""),
            std::string::npos);
  ring.stop(milliseconds(0));
  // Nothing is newer than 14, so this call has cause to wait its ten seconds; the stop was made
  // first on this same thread, and the result must report it.
  EXPECT_TRUE(ring.after(14, 10, milliseconds(10000)).stopped) << "a stop wakes a waiting stream";
}

}  // namespace

// What quorlin gateway takes apart: the gateway's event stream, in pieces
// as a network delivers it, and the URL it is given.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/cli/event_stream.h"
#include "tools/cli/gateway_url.h"

namespace quorlin::cli {
namespace {

// Feeds text to the event-stream parser and strings to the gateway URL parser, and compares what
// comes back with tables of expected results. The stream tests turn each StreamEvent into a Seen,
// which can be compared and printed, so that an expected event is written as three strings. A
// parser object keeps an unfinished block between calls of feed, so every stream case starts with
// new parsers. The URL test is independent of the stream tests and shares nothing with them.
struct Seen {
  std::string id, event, data;
  bool operator==(const Seen&) const = default;
};
// Lets GoogleTest print the three fields when two lists differ, instead of the raw bytes of the
// struct.
std::ostream& operator<<(std::ostream& out, const Seen& s) {
  return out << "{" << s.id << "," << s.event << "," << s.data << "}";
}

std::vector<Seen> seen(const std::vector<StreamEvent>& events) {
  std::vector<Seen> out;
  for (const StreamEvent& e : events) out.push_back({e.id, e.event, e.data});
  return out;
}

TEST(CliEventStream, TakesBlocksApartHoweverTheBytesAreCut) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<Seen> events;
  };
  // Each expected list is what the text yields once fed completely. A block counts only when its
  // empty line has come, so the unfinished one yields nothing. A data line without an event name
  // gives "message", and an event without an id has an empty one.
  const std::vector<Case> cases = {
      {"a tag event",
       "id: 7\nevent: tag\ndata: {\"epc\":\"E2\"}\n\n",
       {{"7", "tag", "{\"epc\":\"E2\"}"}}},
      {"a keep-alive comment is no event", ":\n\n", {}},
      {"a gap", "event: gap\ndata: {\"after\":3}\n\n", {{"", "gap", "{\"after\":3}"}}},
      {"two data lines join with a newline", "data: a\ndata: b\n\n", {{"", "message", "a\nb"}}},
      {"no space after the colon", "id:9\ndata:x\n\n", {{"9", "message", "x"}}},
      {"carriage returns are left out", "id: 1\r\ndata: a\r\n\n", {{"1", "message", "a"}}},
      {"an unknown field is left out", "retry: 5\n\n", {}},
      {"an unfinished block waits", "id: 1\ndata: a\n", {}},
      {"several in a row",
       "id: 1\ndata: a\n\n:\n\nid: 2\ndata: b\n\n",
       {{"1", "message", "a"}, {"2", "message", "b"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EventStreamParser whole;
    EXPECT_EQ(seen(whole.feed(c.text)), c.events);
    // One byte at a time: a block's end split between two pieces included.
    EventStreamParser bytes;
    std::vector<StreamEvent> gathered;
    for (const char ch : c.text) {
      for (StreamEvent& e : bytes.feed(std::string(1, ch))) gathered.push_back(std::move(e));
    }
    EXPECT_EQ(seen(gathered), c.events);
    // The counter is about blocks given up for their size, so ignored fields and comments leave it
    // at zero.
    EXPECT_EQ(bytes.dropped(), 0u);
  }
}

TEST(CliEventStream, ABlockThatNeverEndsIsDroppedAndTheNextOneIsRead) {
  EventStreamParser parser;
  const std::string piece(64 * 1024, 'x');
  std::size_t fed = 0;
  EXPECT_TRUE(parser.feed("data: ").empty());
  // Runs until more than the limit plus one whole piece has gone in. The limit is therefore passed
  // before the last round, and at least one piece arrives while the parser is already discarding.
  while (fed <= EventStreamParser::kMaxBlock + piece.size()) {
    EXPECT_TRUE(parser.feed(piece).empty());
    fed += piece.size();
  }
  EXPECT_EQ(parser.dropped(), 1u) << "counted once, however long it goes on";
  // This newline ends only the endless line. The block itself ends with the empty line that the
  // next feed begins with, so the two ends arrive in separate calls.
  EXPECT_TRUE(parser.feed(piece + "\n").empty());
  EXPECT_EQ(seen(parser.feed("\nid: 5\ndata: ok\n\n")), (std::vector<Seen>{{"5", "message", "ok"}}))
      << "the dropped block's end found, the next one whole";
  EXPECT_EQ(parser.dropped(), 1u);
}

TEST(CliGatewayUrl, TakesSchemeHostAndPortOnly) {
  struct Case {
    const char* text;
    bool ok;
    bool tls;
    const char* host;
    int port;
  };
  // Without a port, http gives 80 and https gives 443. A lone trailing slash is accepted, a longer
  // path is not, and the brackets around an IPv6 address are taken off the host. Ports 0 and 65536
  // lie just outside the accepted range.
  for (const Case& c : {
           Case{"http://127.0.0.1:8080", true, false, "127.0.0.1", 8080},
           Case{"http://gateway.local/", true, false, "gateway.local", 80},
           Case{"https://gw:8443", true, true, "gw", 8443},
           Case{"https://gw", true, true, "gw", 443},
           Case{"http://[::1]:9000", true, false, "::1", 9000},
           Case{"http://127.0.0.1:0", false, false, "", 0},
           Case{"http://127.0.0.1:65536", false, false, "", 0},
           Case{"ftp://gw", false, false, "", 0},
           Case{"127.0.0.1:8080", false, false, "", 0},
           Case{"http://gw/api/v1", false, false, "", 0},
           Case{"http://user:secret@gw", false, false, "", 0},
           Case{"http://", false, false, "", 0},
       }) {
    SCOPED_TRACE(c.text);
    const std::optional<GatewayUrl> url = parse_gateway_url(c.text);
    ASSERT_EQ(url.has_value(), c.ok);
    // A refused URL has no fields to read, so the host and port in those rows are placeholders and
    // are not compared.
    if (!url) continue;
    EXPECT_EQ(url->tls, c.tls);
    EXPECT_EQ(url->host, c.host);
    EXPECT_EQ(url->port, c.port);
  }
}

}  // namespace
}  // namespace quorlin::cli

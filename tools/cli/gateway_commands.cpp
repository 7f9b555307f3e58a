// quorlin gateway status|tags|events: a running gateway's readers, its
// present tags and its live events, from its web API, as text or JSON.
#include <CLI/CLI.hpp>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/cli/event_stream.h"
#include "tools/cli/gateway_client.h"
#include "tools/cli/output.h"
#include "tools/cli/verbs.h"

namespace quorlin::cli {
namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// A status other than this one is treated as a failure, even another success code.
constexpr int kOk = 200;
constexpr const char* kReaders = "/api/v1/readers";
constexpr const char* kTags = "/api/v1/tags";
constexpr const char* kEvents = "/api/v1/events";

struct TagFilters {
  std::string reader;
  std::string zone;
  std::string epc_prefix;
};

struct EventOptions {
  std::size_t count = 0;  // 0: no limit
  double seconds = 0;     // 0: no limit
  std::string after;      // Last-Event-ID
};

// Strings come out without their JSON quotes, null as a dash and anything else as its JSON text.
// Callers that pass json() as the default for a missing key thus get a dash too.
std::string text_of(const json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "-";
  return value.dump();
}

// Percent-encodes byte by byte whatever is not a letter, a digit or one of - _ . ~, so a value
// holding & or = cannot split the query. A blank, 0x20, has high half 2 and low half 0 and gives
// %20.
std::string query_escaped(const std::string& text) {
  static const char* const kHexDigits = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    // Unsigned first: a negative char is not allowed in isalnum, and its shifted value would index
    // outside kHexDigits.
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) != 0 || c == '-' || c == '_' || c == '.' || c == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHexDigits[byte >> 4]);
      out.push_back(kHexDigits[byte & 0x0F]);
    }
  }
  return out;
}

// The client, or the exit code of the failure to make one.
std::unique_ptr<GatewayClient> client_or_report(const GatewayOptions& options, int* exit_code) {
  std::string error;
  std::unique_ptr<GatewayClient> client = GatewayClient::connect(options, &error);
  if (!client) *exit_code = report("gateway", error, kExitUsage);
  return client;
}

// A JSON answer of the API, or the exit code of its failure.
bool get_json(GatewayClient& client, const std::string& path, json* out, int* exit_code) {
  const GatewayAnswer answer = client.get(path);
  // Status 0 gets its own exit code, so a script can tell a gateway that did not answer from one
  // that answered with an error.
  if (answer.status != kOk) {
    *exit_code = report("gateway", describe_failure(answer),
                        answer.status == 0 ? kExitNoReader : kExitFailed);
    return false;
  }
  *out = json::parse(answer.body, nullptr, false);
  // Parsing with exceptions off yields a discarded value for bad JSON. An array or a bare number
  // is refused too, since the callers use value(), which throws on what is not an object.
  if (out->is_discarded() || !out->is_object()) {
    *exit_code = report("gateway", "the answer to " + path + " is not a JSON object", kExitFailed);
    return false;
  }
  return true;
}

int run_status(const GatewayOptions& options, const OutputOptions& output) {
  int code = kExitOk;
  const std::unique_ptr<GatewayClient> client = client_or_report(options, &code);
  if (!client) return code;
  json answer;
  if (!get_json(*client, kReaders, &answer, &code)) return code;
  print(output, answer, [&](std::FILE* out) {
    // A missing list counts as an empty one, so it prints no lines.
    for (const json& reader : answer.value("readers", json::array())) {
      std::fprintf(out, "%-16s %-10s %8.1f reads/s %10s reads %4s reconnects",
                   text_of(reader.value("reader", json())).c_str(),
                   text_of(reader.value("state", json())).c_str(),
                   reader.value("reads_per_second", 0.0),
                   text_of(reader.value("reads", json())).c_str(),
                   text_of(reader.value("reconnects", json())).c_str());
      if (reader.contains("zone") && !reader["zone"].is_null())
        std::fprintf(out, "  zone %s", text_of(reader["zone"]).c_str());
      if (reader.contains("reason")) std::fprintf(out, "  (%s)", text_of(reader["reason"]).c_str());
      std::fprintf(out, "\n");
    }
  });
  return kExitOk;
}

int run_tags(const GatewayOptions& options, const TagFilters& filters,
             const OutputOptions& output) {
  int code = kExitOk;
  const std::unique_ptr<GatewayClient> client = client_or_report(options, &code);
  if (!client) return code;
  std::string path = kTags;
  char separator = '?';
  // The first element spells out std::pair so that the type of the list can be deduced; the other
  // braces follow it.
  for (const auto& [key, value] : {std::pair{"reader", &filters.reader},
                                   {"zone", &filters.zone},
                                   {"epc_prefix", &filters.epc_prefix}}) {
    if (value->empty()) continue;
    // The std::string makes this a concatenation; a char plus a const char* would move the
    // pointer. With reader dock and zone A 1 the path gains ?reader=dock&zone=A%201.
    path += separator + std::string(key) + "=" + query_escaped(*value);
    separator = '&';
  }
  json answer;
  if (!get_json(*client, path, &answer, &code)) return code;
  print(output, answer, [&](std::FILE* out) {
    for (const json& tag : answer.value("tags", json::array())) {
      std::fprintf(
          out, "%s  %s  zone %s  antenna %s  %s reads  last %s\n",
          text_of(tag.value("epc", json())).c_str(), text_of(tag.value("reader", json())).c_str(),
          text_of(tag.value("zone", json())).c_str(), text_of(tag.value("antenna", json())).c_str(),
          text_of(tag.value("count", json())).c_str(),
          text_of(tag.value("last_seen", json())).c_str());
    }
    // The total is the answer's own count, not the number of lines printed above.
    std::fprintf(out, "%s tags\n", text_of(answer.value("count", json(0))).c_str());
  });
  return kExitOk;
}

void print_event(const OutputOptions& output, const StreamEvent& event) {
  json data = json::parse(event.data, nullptr, false);
  // Data that is not JSON is kept as a JSON string, so both outputs can still show it.
  if (data.is_discarded()) data = json(event.data);
  if (event.event == "gap") {
    // The gateway's ring let go of events this client had not seen.
    print(output, {{"gap", data}}, [&](std::FILE* out) {
      std::fprintf(out, "gap: the gateway no longer holds some events after %s\n",
                   data.is_object() ? text_of(data.value("after", json())).c_str() : "?");
    });
    return;
  }
  print(output, data, [&](std::FILE* out) {
    // Besides text that failed to parse, this takes valid JSON that is no object, on which value()
    // would throw.
    if (!data.is_object()) {
      std::fprintf(out, "%s\n", event.data.c_str());
      return;
    }
    std::fprintf(
        out, "%s  %-8s %s  %s  zone %s  antenna %s\n",
        text_of(data.value("timestamp", json())).c_str(),
        text_of(data.value("event", json())).c_str(), text_of(data.value("epc", json())).c_str(),
        text_of(data.value("reader", json())).c_str(), text_of(data.value("zone", json())).c_str(),
        text_of(data.value("antenna", json())).c_str());
  });
}

// Follows the stream until --count is reached, --seconds have passed or the stream ends by itself.
// The first two are successes; the last is a failure even after a 200.
int run_events(const GatewayOptions& options, const EventOptions& events,
               const OutputOptions& output) {
  int code = kExitOk;
  const std::unique_ptr<GatewayClient> client = client_or_report(options, &code);
  if (!client) return code;
  // Taken before the stream opens, so the time to connect counts. A steady clock keeps a change of
  // the system time from moving the deadline.
  const Clock::time_point until = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                     std::chrono::duration<double>(events.seconds));
  // Lives outside the callback because a piece of the stream may end in the middle of an event, so
  // the parser has to last from one call to the next.
  EventStreamParser parser;
  std::size_t printed = 0;
  bool done = false;
  const GatewayAnswer answer = client->stream(kEvents, events.after, [&](const std::string& text) {
    for (const StreamEvent& event : parser.feed(text)) {
      // Other kinds are neither printed nor counted.
      if (event.event != "tag" && event.event != "gap") continue;
      print_event(output, event);
      // A gap is printed but not counted: with --count 2, tag, gap, tag prints three entries and
      // stops. Events left in the same piece are then dropped.
      if (event.event == "tag" && events.count != 0 && ++printed >= events.count) {
        done = true;
        return false;
      }
    }
    // Looked at after a piece has been printed, so the events of the piece that crosses the
    // deadline still appear.
    if (events.seconds > 0 && Clock::now() >= until) {
      done = true;
      return false;
    }
    return true;
  });
  // Only a notice: the returned code is ignored, and the run's exit code comes from the lines
  // below.
  if (parser.dropped() != 0) {
    report("gateway", std::to_string(parser.dropped()) + " over-long stream blocks left out",
           kExitOk);
  }
  // Comes before the answer is judged, because a stream cut off by the callback may carry an error
  // of its own.
  if (done) return kExitOk;
  if (answer.status != kOk || !answer.error.empty()) {
    return report("gateway", describe_failure(answer),
                  answer.status == 0 ? kExitNoReader : kExitFailed);
  }
  return report("gateway", "the gateway ended the event stream", kExitFailed);
}

// Words the verbs do not take, and a --token option they do not have:
// most likely a token typed where it does not belong, so refused without
// being shown.
struct StrayWords {
  std::vector<std::string> words;
  std::string token;
  bool any() const { return !words.empty() || !token.empty(); }
};

int refused_words() {
  return report(
      "gateway",
      std::string("unexpected words, not shown: the token is read from --token-file or $") +
          kGatewayTokenVariable + ", never from the command line",
      kExitUsage);
}

// The verb's work, unless stray words came with it.
Action guarded(const std::shared_ptr<StrayWords>& stray, Action run) {
  // The check sits inside the returned action because the words are filled in by the parse, after
  // this call. The shared pointer keeps them alive until then.
  return [stray, run = std::move(run)] { return stray->any() ? refused_words() : run(); };
}

}  // namespace

// Options live in shared pointers because CLI11 writes to them during the parse and the actions
// read them later, both after this function has returned.
void add_gateway_verbs(Verbs& verbs) {
  CLI::App* group = verbs.app.add_subcommand(
      "gateway",
      "Ask a running quorlin-gateway over its web API (the token from --token-file or $" +
          std::string(kGatewayTokenVariable) + ")");
  group->require_subcommand(1);
  auto options = std::make_shared<GatewayOptions>();
  group->add_option("--url", options->url,
                    std::string("The gateway's web face, http[s]://host[:port] (default $") +
                        kGatewayUrlVariable + ", then " + kDefaultGatewayUrl + ")");
  group
      ->add_option("--token-file", options->token_file,
                   "A file whose first line is the bearer token")
      ->check(CLI::ExistingFile);
  group->add_option("--ca-file", options->ca_file, "CA certificates to check an https gateway by")
      ->check(CLI::ExistingFile);
  group->add_option("--timeout", options->timeout_s, "Seconds to wait for an answer")
      ->check(CLI::Range(1, 3600));
  // Captured by reference below, which binds to verbs.output itself, so verbs has to outlive the
  // actions.
  const OutputOptions& output = verbs.output;
  auto stray = std::make_shared<StrayWords>();
  // Declared so that CLI11 takes the value rather than naming it in an error about an unknown
  // option; the empty group hides it from the help.
  group->add_option("--token", stray->token)->group("");

  CLI::App* status =
      add_verb(verbs, *group, "status", "Each reader: its state, read rate, reconnects and reason",
               guarded(stray, [options, &output] { return run_status(*options, output); }));

  auto filters = std::make_shared<TagFilters>();
  CLI::App* tags = add_verb(
      verbs, *group, "tags", "The tags present now",
      guarded(stray, [options, filters, &output] { return run_tags(*options, *filters, output); }));
  tags->add_option("--reader", filters->reader, "Only this reader's tags");
  tags->add_option("--zone", filters->zone, "Only this zone's tags");
  tags->add_option("--epc-prefix", filters->epc_prefix, "Only EPCs that begin so (hex)");

  auto events = std::make_shared<EventOptions>();
  CLI::App* stream = add_verb(
      verbs, *group, "events", "Tag events as they happen, one a line",
      guarded(stray, [options, events, &output] { return run_events(*options, *events, output); }));
  stream->add_option("--count", events->count, "Stop after this many events");
  stream->add_option("--seconds", events->seconds, "Stop after this long")
      ->check(CLI::PositiveNumber);
  stream->add_option("--last-event-id", events->after,
                     "Begin after this event, from the gateway's ring of recent ones");
  // The three verbs fill the same list, which is enough since require_subcommand(1) lets just one
  // run.
  for (CLI::App* verb : {status, tags, stream}) verb->add_option("words", stray->words)->group("");
}

}  // namespace quorlin::cli

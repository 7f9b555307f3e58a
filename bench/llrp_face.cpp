// quorlin-bench-llrp: tag reads through a gateway reader's LLRP face to an
// LLRP client, beside the same reader's own poll loop into the presence
// engine, in alternating rounds of a second against an in-process simulated
// reader of 200 tags over TCP loopback whose delays are zero; then the
// latency from the reader's reply to the client's report, p50 and p99.
//
//   quorlin-bench-llrp [rounds] [reply-delay-ms]
//
// With the reader's delays at zero, the face's own cost per read shows; a
// reader that takes 20 ms a round, as real ones take tens of ms, shows what
// a client gets of the reader's rate.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/compare.h"
#include "tools/gateway/llrp/constants.h"
#include "tools/gateway/llrp/operations.h"
#include "tools/gateway/llrp/view.h"
#include "tools/gateway/llrp/wire.h"
#include "tools/gateway/llrp_face.h"
#include "tools/gateway/reader_worker.h"
#include "tools/sim/sim_server.h"

namespace {

namespace llrp = quorlin::llrp;
namespace gateway = quorlin::gateway;
using Clock = std::chrono::steady_clock;

constexpr int kTags = 200;
constexpr auto kRound = std::chrono::seconds(1);
constexpr std::uint32_t kRoundMs = 1000;
constexpr std::uint32_t kWindowMs = 100;

std::uint64_t utc_us() {
  using namespace std::chrono;
  return static_cast<std::uint64_t>(
      duration_cast<microseconds>(system_clock::now().time_since_epoch()).count());
}

// Counts what the worker hands the presence engine.
class CountingSink : public gateway::ReaderSink {
 public:
  void status(const gateway::ReaderStatus& status) override {
    if (status.state == gateway::ReaderState::kOnline) online = true;
  }
  void reads(const std::vector<gateway::TagRead>& reads) override { count += reads.size(); }
  bool present(const std::string&, const std::string&) override { return true; }
  std::atomic<std::uint64_t> count{0};
  std::atomic<bool> online{false};
};

// A bare LLRP client on a blocking socket, with the codec's splitter.
class Client {
 public:
  explicit Client(std::uint16_t port) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int on = 1;
    setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
      std::fprintf(stderr, "quorlin-bench-llrp: cannot connect to the face\n");
      std::exit(1);
    }
  }
  ~Client() { close(fd_); }

  void send(const std::vector<std::uint8_t>& message) {
    if (write(fd_, message.data(), message.size()) != static_cast<ssize_t>(message.size())) {
      std::exit(1);
    }
  }
  // The next message, or nothing within the wait.
  std::optional<std::vector<std::uint8_t>> next(int wait_ms) {
    for (;;) {
      if (auto message = splitter_.next()) return message;
      pollfd readable{fd_, POLLIN, 0};
      if (poll(&readable, 1, wait_ms) != 1) return std::nullopt;
      std::uint8_t buffer[65536];
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) return std::nullopt;
      splitter_.feed(llrp::Bytes(buffer, static_cast<std::size_t>(n)));
    }
  }
  // Sends a request and reads up to its response; reports on the way are
  // handed to on_report.
  void transact(const std::vector<std::uint8_t>& request,
                const std::function<void(const llrp::MessageView&)>& on_report = {}) {
    send(request);
    const std::uint16_t type = llrp::view_message(request)->type;
    for (;;) {
      auto message = next(5000);
      if (!message) std::exit(1);
      auto view = llrp::view_message(*message);
      if (view->type == type + 10) return;
      if (on_report && view->type == llrp::message::kRoAccessReport) on_report(*view);
    }
  }

 private:
  int fd_ = -1;
  llrp::MessageSplitter splitter_{1u << 20};
};

std::vector<std::uint8_t> message(std::uint16_t type,
                                  const std::function<void(llrp::WireWriter&)>& body) {
  llrp::WireWriter out;
  const std::size_t mark = out.begin_message(type, 1);
  if (body) body(out);
  out.end_message(mark);
  return out.take();
}

void tlv(llrp::WireWriter& out, std::uint16_t type,
         const std::function<void(llrp::WireWriter&)>& body) {
  const std::size_t mark = out.begin_parameter(type);
  body(out);
  out.end_parameter(mark);
}

// Two ROSpecs: 1 runs for a round in AISpecs of 100 ms, each reporting its
// tags with their counts, as the presence engine sums reads; 2 runs until
// stopped and reports each tag as soon as it is read, for the latency.
std::vector<std::uint8_t> add_rospec(std::uint32_t id) {
  const bool windows = id == 1;
  return message(llrp::message::kAddRoSpec, [&](llrp::WireWriter& out) {
    tlv(out, llrp::param::kRoSpec, [&](llrp::WireWriter& o) {
      o.u32(id);
      o.u8(0);
      o.u8(0);
      tlv(o, llrp::param::kRoBoundarySpec, [&](llrp::WireWriter& b) {
        tlv(b, llrp::param::kRoSpecStartTrigger, [](llrp::WireWriter& t) { t.u8(0); });
        tlv(b, llrp::param::kRoSpecStopTrigger, [&](llrp::WireWriter& t) {
          t.u8(windows ? llrp::trigger::kDuration : llrp::trigger::kNull);
          t.u32(windows ? kRoundMs : 0);
        });
      });
      tlv(o, llrp::param::kAiSpec, [&](llrp::WireWriter& a) {
        a.u16(1);
        a.u16(0);
        tlv(a, llrp::param::kAiSpecStopTrigger, [&](llrp::WireWriter& t) {
          t.u8(windows ? llrp::trigger::kDuration : llrp::trigger::kNull);
          t.u32(windows ? kWindowMs : 0);
        });
        tlv(a, llrp::param::kInventoryParameterSpec, [](llrp::WireWriter& i) {
          i.u16(1);
          i.u8(llrp::kProtocolC1G2);
        });
      });
      tlv(o, llrp::param::kRoReportSpec, [&](llrp::WireWriter& r) {
        r.u8(windows ? llrp::report_trigger::kEndOfAiSpec : llrp::report_trigger::kEndOfRoSpec);
        r.u16(windows ? 0 : 1);
        tlv(r, llrp::param::kTagReportContentSelector, [](llrp::WireWriter& s) {
          s.u16(llrp::content::kLastSeen | llrp::content::kTagSeenCount);
        });
      });
    });
  });
}

std::vector<std::uint8_t> spec_id(std::uint16_t type, std::uint32_t id) {
  return message(type, [&](llrp::WireWriter& out) { out.u32(id); });
}

struct Report {
  std::uint64_t reads = 0;
  std::vector<double> latency_us;
};

// The reads a report carries, and how long ago each was last seen.
void take_report(const llrp::MessageView& view, Report& report) {
  const std::uint64_t now = utc_us();
  llrp::ParameterWalker tags(view.body);
  llrp::Parameter tag;
  while (tags.next(tag)) {
    llrp::ParameterWalker fields(tag.body);
    llrp::Parameter field;
    while (fields.next(field)) {
      llrp::WireReader reader(field.body);
      if (field.type == llrp::param::kTagSeenCount) {
        std::uint16_t count = 0;
        reader.u16(count);
        report.reads += count;
      }
      if (field.type == llrp::param::kLastSeenTimestampUtc) {
        std::uint64_t seen = 0;
        reader.u64(seen);
        report.latency_us.push_back(static_cast<double>(now - seen));
      }
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  const int delay_ms = argc > 2 ? std::max(0, std::atoi(argv[2])) : 20;
  quorlin::sim::ReaderConfig sim_config;
  sim_config.reply_delay_ms = static_cast<std::uint32_t>(delay_ms);
  sim_config.frame_gap_ms = 0;
  quorlin::sim::ReaderModel model(sim_config, quorlin::sim::TagField::generated(kTags));
  quorlin::sim::ServerOptions options;
  options.tcp = 0;
  quorlin::sim::SimServer server(model, options);
  std::string error;
  if (!server.launch(&error)) {
    std::fprintf(stderr, "quorlin-bench-llrp: simulator: %s\n", error.c_str());
    return 1;
  }

  gateway::ReaderConfig reader;
  reader.name = "bench";
  reader.link.kind = gateway::LinkKind::kTcp;
  reader.link.host = "127.0.0.1";
  reader.link.port = server.tcp_port();
  reader.poll.interval = gateway::Milliseconds{0};
  reader.llrp.port = 0;
  gateway::GatewayConfig gateway_config;
  CountingSink sink;
  gateway::ReaderWorker worker(reader, gateway_config.reconnect, 0, sink);
  worker.start();
  while (!sink.online) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  gateway::LlrpFace face(worker.config(), gateway_config, worker);
  if (!face.start(&error)) {
    std::fprintf(stderr, "quorlin-bench-llrp: face: %s\n", error.c_str());
    return 1;
  }
  Client client(face.port());
  client.next(5000);  // the connection event
  for (std::uint32_t id : {1u, 2u}) {
    client.transact(add_rospec(id));
    client.transact(spec_id(llrp::message::kEnableRoSpec, id));
  }

  std::vector<double> poll_rates;
  std::vector<double> llrp_rates;
  const auto is_report = [](const std::optional<std::vector<std::uint8_t>>& m) {
    return m && llrp::view_message(*m)->type == llrp::message::kRoAccessReport;
  };
  for (int round = 0; round < rounds; ++round) {
    // The worker's own poll, once it has resumed after the face's rest.
    const std::uint64_t resting = sink.count;
    while (sink.count == resting) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const std::uint64_t from = sink.count;
    const auto poll_start = Clock::now();
    std::this_thread::sleep_for(kRound);
    poll_rates.push_back(static_cast<double>(sink.count - from) /
                         std::chrono::duration<double>(Clock::now() - poll_start).count());

    // The face: ROSpec 1 for a round, its reports summing each tag's reads.
    Report report;
    const auto llrp_start = Clock::now();
    client.transact(spec_id(llrp::message::kStartRoSpec, 1));
    for (int window = 0; window < static_cast<int>(kRoundMs / kWindowMs); ++window) {
      auto next = client.next(5000);
      while (next && !is_report(next)) next = client.next(5000);
      if (!next) return 1;
      take_report(*llrp::view_message(*next), report);
    }
    llrp_rates.push_back(static_cast<double>(report.reads) /
                         std::chrono::duration<double>(Clock::now() - llrp_start).count());
  }

  // The latency: ROSpec 2 reports each tag as it is read.
  Report latency;
  const auto on_report = [&](const llrp::MessageView& view) { take_report(view, latency); };
  client.transact(spec_id(llrp::message::kStartRoSpec, 2), on_report);
  const auto latency_start = Clock::now();
  while (Clock::now() - latency_start < kRound) {
    if (auto next = client.next(100); is_report(next)) on_report(*llrp::view_message(*next));
  }
  client.transact(spec_id(llrp::message::kStopRoSpec, 2), on_report);
  std::vector<double> latencies = latency.latency_us;

  const auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  const double poll = median(poll_rates);
  const double face_rate = median(llrp_rates);
  std::printf(
      "llrp face, %d tags, %d-ms reader, tcp: %.0f reads/s through the face (reports every %u "
      "ms), %.0f reads/s polled; ratio %.3f (medians of %d alternating rounds of 1 s)\n",
      kTags, delay_ms, face_rate, kWindowMs, poll, face_rate / poll, rounds);
  std::sort(latencies.begin(), latencies.end());
  if (!latencies.empty()) {
    const auto at = [&](double q) {
      return latencies[std::min(
          latencies.size() - 1,
          static_cast<std::size_t>(q * static_cast<double>(latencies.size())))];
    };
    std::printf(
        "llrp report latency, reader reply to client: p50 %.0f us, p99 %.0f us (%zu reports)\n",
        at(0.50), at(0.99), latencies.size());
  }
  face.stop();
  worker.request_stop();
  worker.join();
  server.stop();
  server.join();
  return 0;
}

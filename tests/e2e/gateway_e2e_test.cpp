// quorlin-gateway end to end: simulated readers over TCP, a pty and the USB
// stand-in, tags placed and removed through the simulator's field control,
// the stdout output read line by line. Real time, bounded waits.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "api/quorlin.h"
#include "tests/support/gateway_process.h"
#include "tests/support/run_program.h"
#include "tests/support/sim_process.h"

namespace {

using nlohmann::json;
using quorlin::test::field_control;
using quorlin::test::GatewayProcess;
using quorlin::test::SimProcess;
using std::chrono::milliseconds;
using Clock = std::chrono::system_clock;

// Applies to each wait on its own, not to a test as a whole.
constexpr milliseconds kWait{8000};
// Must agree with the depart_after = "1s" written into the reader entries; the departure checks
// are computed from it.
constexpr int kDepartAfterMs = 1000;
// The presence engine looks for departures this often.
constexpr int kTickMs = 100;
// How late a loaded machine (the sanitizer runs) may stamp a read or a tick.
constexpr int kStampSlackMs = 400;
const std::string kEpcA = "300000000000000000000A01";
const std::string kEpcB = "300000000000000000000B02";

// Milliseconds since the epoch of "2026-12-25T16:48:45.092Z".
long long ms_of(const std::string& text) {
  std::tm utc{};
  int ms = 0;
  // %d reads decimal, so "092" is 92 and not octal. The fraction is taken as whole milliseconds,
  // so it must have three digits. Fewer than seven numbers gives -1.
  if (std::sscanf(text.c_str(), "%d-%d-%dT%d:%d:%d.%dZ", &utc.tm_year, &utc.tm_mon, &utc.tm_mday,
                  &utc.tm_hour, &utc.tm_min, &utc.tm_sec, &ms) != 7) {
    return -1;
  }
  // struct tm counts years from 1900 and months from 0: 2026 becomes 126 and December becomes 11.
  utc.tm_year -= 1900;
  utc.tm_mon -= 1;
  // timegm reads the fields as UTC; mktime would shift them by the machine's time zone.
  return static_cast<long long>(timegm(&utc)) * 1000 + ms;
}

// The system clock, not the steady one, because the result is compared with the gateway's UTC
// timestamps through ms_of().
long long now_ms() {
  return std::chrono::duration_cast<milliseconds>(Clock::now().time_since_epoch()).count();
}

// A line's string field, "" when absent or not a string (json::value
// would do, but GCC's null-dereference check flags it on armhf).
std::string text(const json& line, const char* key) {
  const auto field = line.find(key);
  // get_ref throws on a value of another type, so the type is tested first; the predicates below
  // can then be run on any line.
  if (field == line.end() || !field->is_string()) return {};
  return field->get_ref<const std::string&>();
}

auto is_event(const std::string& kind, const std::string& epc) {
  // Captured by value: the predicate is used after the arguments, often temporaries, are gone.
  return [kind, epc](const json& line) {
    return text(line, "type") == "event" && text(line, "event") == kind && text(line, "epc") == epc;
  };
}

auto is_status(const std::string& reader, const std::string& state) {
  return [reader, state](const json& line) {
    return text(line, "type") == "status" && text(line, "reader") == reader &&
           text(line, "state") == state;
  };
}

std::vector<json> matching(const std::vector<json>& lines,
                           const std::function<bool(const json&)>& match) {
  // Copies, in the order the gateway printed them, so back() is the latest match.
  std::vector<json> found;
  for (const json& line : lines) {
    if (match(line)) found.push_back(line);
  }
  return found;
}

std::string gateway_file(const std::string& readers, const std::string& extra = "") {
  // The order matters in TOML: extra holds keys of [gateway] and must come before the next table
  // header, and the reader entries come last because each opens a table of its own. The tests lean
  // on the one-second heartbeat and the two-second stop bound.
  return "[gateway]\nname = \"e2e\"\nheartbeat_every = \"1s\"\nstop_bound = \"2s\"\n" + extra +
         "[reconnect]\ninitial = \"100ms\"\nmax = \"400ms\"\n[output.stdout]\n" + readers;
}

// The default for tcp_reader's more argument. A caller that passes its own text replaces it, so it
// must add this again to keep the interval.
constexpr const char* kPollFast = "interval = \"50ms\"\n";

std::string tcp_reader(const std::string& name, int port, const std::string& more = kPollFast,
                       const std::string& host = "127.0.0.1") {
  // more is appended to the open [[reader]] table, so it may hold further keys of this reader,
  // each ending in a newline.
  return "[[reader]]\nname = \"" + name + "\"\ntcp = \"" + host + ":" + std::to_string(port) +
         "\"\ndepart_after = \"1s\"\n" + more;
}

// How a link is set up: the simulator's arguments and the reader entry.
struct Link {
  const char* name;
  // An empty argument stands for the test's USB folder, which is not known when the table is
  // written; the loop fills it in.
  std::vector<std::string> sim_args;
  // Called only after the simulator has started, since its port or pty path does not exist
  // earlier.
  std::function<std::string(const SimProcess&, const std::string& usb_dir)> reader;
  // Optional; runs after the simulator's start and before the gateway's.
  std::function<void(const SimProcess&)> prepare = nullptr;
};

// Puts the simulated reader into active mode, 20 ms between rounds.
void make_active(const SimProcess& sim) {
  unsigned char address = 0xFF;
  int port = -1;
  // ASSERT_EQ returns from the function on failure, which is why this one is void.
  ASSERT_EQ(OpenNetPort(sim.tcp_port(), "127.0.0.1", &address, &port), ResultOk);
  ASSERT_EQ(SetInventoryInterval(&address, 2, port), ResultOk);
  ASSERT_EQ(SetWorkMode(&address, 1, port), ResultOk);
  // The settings are made over a connection of its own, closed before the gateway opens the
  // reader.
  ASSERT_EQ(CloseNetPort(port), ResultOk);
}

class GatewayE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    usb_dir_ =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quorlin-gw-usb.XXXXXX";
    // mkdtemp replaces the X's in place, so usb_dir_ holds the real name afterwards and each test
    // has its own folder.
    ASSERT_NE(mkdtemp(usb_dir_.data()), nullptr);
  }
  // rmdir removes only an empty folder, so a test that puts files here must delete them itself.
  void TearDown() override { rmdir(usb_dir_.c_str()); }
  std::string usb_dir_;
};

// Runs one scenario over each kind of link. The test notes the time just before each field
// command, waits for the matching event, and after the stop checks the gateway's own timestamps
// against those notes.
TEST_F(GatewayE2E, TagsPlacedAndRemovedGiveOneArrivalAndOneDepartureEachAtTheRightTimes) {
  const std::vector<Link> links = {
      {"tcp",
       {"--tcp", "0"},
       [](const SimProcess& sim, const std::string&) {
         // By name: localhost comes from the hosts file, never a resolver.
         return tcp_reader("door", sim.tcp_port(), std::string(kPollFast) + "read_tid = true\n",
                           "localhost");
       }},
      {"pty",
       {"--pty"},
       [](const SimProcess& sim, const std::string&) {
         return "[[reader]]\nname = \"door\"\nserial = \"" + sim.pty() +
                "\"\nbaud = 57600\ndepart_after = \"1s\"\ninterval = \"50ms\"\n";
       }},
      {"usb",
       {"--usb", ""},
       [](const SimProcess&, const std::string&) {
         // No port or path is needed: the simulator and the gateway meet in the USB folder that
         // both are given.
         return std::string(
             "[[reader]]\nname = \"door\"\nusb = 0\ndepart_after = \"1s\"\ninterval = \"50ms\"\n");
       }},
      {"tcp, active mode",
       {"--tcp", "0"},
       [](const SimProcess& sim, const std::string&) {
         // Given instead of the poll interval: the reader sends by itself, at the pace make_active
         // has set.
         return tcp_reader("door", sim.tcp_port(), "mode = \"active\"\n");
       },
       make_active},
      {"tcp, buffer mode",
       {"--tcp", "0"},
       [](const SimProcess& sim, const std::string&) {
         return tcp_reader("door", sim.tcp_port(), "mode = \"buffer\"\n" + std::string(kPollFast));
       }},
  };
  for (const Link& link : links) {
    SCOPED_TRACE(link.name);
    std::vector<std::string> args = link.sim_args;
    for (std::string& a : args) {
      if (a.empty()) a = usb_dir_;
    }
    // The field starts empty, so each arrival is caused by an add command, and the control port is
    // there to take those commands.
    args.insert(args.end(), {"--tags", "0", "--control", "0"});
    SimProcess sim;
    ASSERT_TRUE(sim.start(args));
    if (link.prepare) link.prepare(sim);
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.start(
        gateway_file(link.reader(sim, usb_dir_), "usb_driver_dir = \"" + usb_dir_ + "\"\n")));
    // Waiting for the link first keeps the time spent connecting out of the one-second limit on
    // first_seen.
    ASSERT_TRUE(gateway.wait_for(is_status("door", "online"), kWait));

    // Taken before the command is sent, so no read of the tag can be earlier than this.
    const long long added_a = now_ms();
    ASSERT_EQ(field_control(sim.control_port(), "add " + kEpcA), "ok");
    ASSERT_TRUE(gateway.wait_for(is_event("arrived", kEpcA), kWait));
    const long long added_b = now_ms();
    ASSERT_EQ(field_control(sim.control_port(), "add " + kEpcB), "ok");
    ASSERT_TRUE(gateway.wait_for(is_event("arrived", kEpcB), kWait));
    // Also taken before the command, so the tag may still be read for a moment after this time;
    // the check on last_seen allows for that with kStampSlackMs.
    const long long removed_a = now_ms();
    ASSERT_EQ(field_control(sim.control_port(), "remove " + kEpcA), "ok");
    ASSERT_TRUE(gateway.wait_for(is_event("departed", kEpcA), kWait));
    const long long removed_b = now_ms();
    ASSERT_EQ(field_control(sim.control_port(), "remove " + kEpcB), "ok");
    ASSERT_TRUE(gateway.wait_for(is_event("departed", kEpcB), kWait));
    // A clean stop: exit 0 within the bound, the reader's last word offline.
    EXPECT_EQ(gateway.stop(), 0);

    // Fetched after the stop, so that the closing offline status is among the lines.
    const std::vector<json> lines = gateway.lines();
    // For each EPC, the time it was placed and the time it was removed.
    const std::map<std::string, std::pair<long long, long long>> times{
        {kEpcA, {added_a, removed_a}}, {kEpcB, {added_b, removed_b}}};
    for (const auto& [epc, when] : times) {
      SCOPED_TRACE(epc);
      const auto arrived = matching(lines, is_event("arrived", epc));
      const auto departed = matching(lines, is_event("departed", epc));
      ASSERT_EQ(arrived.size(), 1u);
      ASSERT_EQ(departed.size(), 1u);
      EXPECT_EQ(matching(lines, [&](const json& l) { return text(l, "epc") == epc; }).size(), 2u)
          << "nothing but the arrival and the departure";
      const long long first_seen = ms_of(arrived[0]["first_seen"]);
      EXPECT_GE(first_seen, when.first);
      EXPECT_LE(first_seen, when.first + 1000) << "seen within a second of being placed";
      const long long last_seen = ms_of(departed[0]["last_seen"]);
      // A read is stamped when its inventory returns, a little after the
      // reader answered.
      EXPECT_LE(last_seen, when.second + kStampSlackMs) << "not seen after it was removed";
      // The tag was in the field until its removal, so its last read must lie within the second
      // before that.
      EXPECT_GE(last_seen, when.second - 1000);
      EXPECT_EQ(ms_of(departed[0]["first_seen"]), first_seen);
      // The silence before the departure was declared. It may run from 1000 ms to 1000 + 100 + 400
      // = 1500 ms: the configured time, one tick of the engine and the slack for a loaded machine.
      const long long gone_after = ms_of(departed[0]["timestamp"]) - last_seen;
      EXPECT_GE(gone_after, kDepartAfterMs);
      EXPECT_LE(gone_after, kDepartAfterMs + kTickMs + kStampSlackMs);
      // Event ids grow in the order of the events.
      EXPECT_LT(arrived[0]["id"].get<long long>(), departed[0]["id"].get<long long>());
      // An exact match, so the active and buffer rows are left out: only the plain tcp entry sets
      // read_tid.
      if (std::string(link.name) == "tcp") {
        // The expected TID is a fixed prefix and the EPC's last 16 digits: for kEpcA, E2801105
        // followed by 0000000000000A01.
        EXPECT_EQ(arrived[0]["tid"], "E2801105" + epc.substr(epc.size() - 16)) << "read_tid";
      }
    }
    const auto statuses = matching(lines, [](const json& l) { return l["type"] == "status"; });
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.back()["state"], "offline");
  }
}

TEST_F(GatewayE2E, AReaderKilledAndRestartedGoesOfflineWithItsReasonThenOnlineAgain) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0", "--tags", "2"}));
  // Kept because the second simulator must listen on the same port for the gateway to find it
  // again.
  const int port = sim.tcp_port();
  GatewayProcess gateway;
  ASSERT_TRUE(gateway.start(gateway_file(tcp_reader("door", port))));
  const std::string first = "300000000000000000000001";
  const std::string second = "300000000000000000000002";
  ASSERT_TRUE(gateway.wait_for(is_event("arrived", first), kWait));
  ASSERT_TRUE(gateway.wait_for(is_event("arrived", second), kWait));
  sim.stop();
  ASSERT_TRUE(gateway.wait_for(
      [](const json& l) {
        // The first offline comes from a read that failed on an open link, hence the library's
        // result name in the reason. The one awaited further down comes from a failed open and
        // starts with the address instead.
        return is_status("door", "offline")(l) &&
               text(l, "reason").find("ResultCommError") != std::string::npos;
      },
      kWait));
  ASSERT_TRUE(gateway.wait_for(is_event("departed", first), kWait));
  ASSERT_TRUE(gateway.wait_for(is_event("departed", second), kWait));
  // While it is away, reopening fails with the library's reason, repeatedly.
  ASSERT_TRUE(gateway.wait_for(
      [&](const json& l) {
        return is_status("door", "offline")(l) &&
               text(l, "reason").find("127.0.0.1:" + std::to_string(port)) == 0;
      },
      kWait));
  SimProcess again;
  ASSERT_TRUE(again.start({"--tcp", std::to_string(port), "--tags", "2"}));
  // The count takes in the arrival from before the kill, so 2 means the tag has come back.
  std::size_t arrivals = 0;
  ASSERT_TRUE(gateway.wait_for(
      [&](const json& l) {
        if (is_event("arrived", first)(l)) ++arrivals;
        return arrivals == 2;
      },
      kWait));
  EXPECT_EQ(gateway.stop(), 0);
  const auto lines = gateway.lines();
  // connecting -> online, then offline, then connecting -> online again.
  std::vector<std::string> states;
  for (const json& l : matching(lines, [](const json& l) { return l["type"] == "status"; })) {
    const std::string state = l["state"];
    // Runs of the same state are folded into one, because each failed reopen may report offline
    // again and their number depends on timing.
    if (states.empty() || states.back() != state) states.push_back(state);
  }
  // The shortest run is connecting, online, offline, connecting, online, and offline at the stop.
  ASSERT_GE(states.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(states.begin(), states.begin() + 3),
            (std::vector<std::string>{"connecting", "online", "offline"}));
  // The search starts at the offline entry, index 2, so it skips the first online and finds the
  // one after the restart; the entry before it then exists.
  const auto online = std::find(states.begin() + 2, states.end(), "online");
  ASSERT_NE(online, states.end());
  EXPECT_EQ(*(online - 1), "connecting");
  EXPECT_EQ(matching(lines, is_event("arrived", second)).size(), 2u);
  // Only the kill made the tag depart; stopping the gateway gives no departure for a tag still
  // present.
  EXPECT_EQ(matching(lines, is_event("departed", second)).size(), 1u);
}

TEST_F(GatewayE2E, AReaderThatAnswersGarbageIsCountedAndMakesUpNoTag) {
  struct Row {
    const char* name;
    const char* fault;
  };
  // times=8 in the fault and the limit of 8 on garbage_frames below belong together: change both
  // or neither. Once the faulty answers are used up, sound ones follow and the tags arrive.
  const Row rows[] = {
      // (A damaged CRC or a wrong echo are not seen: the library passes
      // inventory frames through unchecked, and their records are sound.)
      {"a Status inventories never give", "0x01:status=0x42,times=8"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--tcp", "0", "--tags", "2", "--fault", row.fault}));
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.start(gateway_file(tcp_reader("door", sim.tcp_port()))));
    ASSERT_TRUE(gateway.wait_for(is_event("arrived", "300000000000000000000002"), kWait));
    ASSERT_TRUE(gateway.wait_for(
        [](const json& l) {
          // The type is tested first because operator[] on a const json needs the key to be there,
          // and this path is a heartbeat's.
          return l["type"] == "heartbeat" && l["readers"]["door"]["garbage_frames"] >= 8;
        },
        kWait));
    EXPECT_EQ(gateway.stop(), 0);
    for (const json& l : gateway.lines()) {
      // Other lines are skipped before the EPC is read, since a status or a heartbeat need not
      // have that field.
      if (l["type"] != "event") continue;
      const std::string epc = l["epc"];
      EXPECT_TRUE(epc == "300000000000000000000001" || epc == "300000000000000000000002") << epc;
    }
    EXPECT_TRUE(matching(gateway.lines(), is_status("door", "offline")).size() == 1u)
        << "garbage is not a lost link: offline only at the stop";
  }
}

TEST_F(GatewayE2E, AStopIsBoundedEvenWhileAReaderIsInALongLibraryCall) {
  SimProcess sim;
  // Status 3 says more frames follow, and none do: each inventory waits out
  // its stretched limit, seconds long.
  ASSERT_TRUE(sim.start({"--tcp", "0", "--tags", "1", "--fault", "0x01:status=0x03"}));
  GatewayProcess gateway;
  ASSERT_TRUE(gateway.start(gateway_file(tcp_reader("door", sim.tcp_port()))));
  ASSERT_TRUE(gateway.wait_for(is_status("door", "online"), kWait));
  // The steady clock, so that a change of the system time cannot bend the measurement.
  const auto begin = std::chrono::steady_clock::now();
  EXPECT_EQ(gateway.stop(), 0);
  // The 2000 ms is stop_bound from gateway_file; the other 1500 ms leave room for the process to
  // end on a slow machine.
  EXPECT_LT(std::chrono::steady_clock::now() - begin, milliseconds(2000 + 1500))
      << "the stop bound is 2 s";
}

TEST_F(GatewayE2E, AReloadRestartsOnlyTheReaderThatChanged) {
  SimProcess one;
  SimProcess two;
  ASSERT_TRUE(one.start({"--tcp", "0", "--tags", "1"}));
  ASSERT_TRUE(two.start({"--tcp", "0", "--tags", "1"}));
  GatewayProcess gateway;
  // The same text goes into both versions of the file, so r1's entry is identical before and after
  // the reload.
  const std::string r1 = tcp_reader("r1", one.tcp_port());
  SimProcess three;
  // Running before the first file names it, so that r3 can connect as soon as the reload adds it.
  ASSERT_TRUE(three.start({"--tcp", "0", "--tags", "1"}));
  ASSERT_TRUE(gateway.start(gateway_file(r1 + tcp_reader("r2", two.tcp_port()))));
  ASSERT_TRUE(gateway.wait_for(is_status("r1", "online"), kWait));
  ASSERT_TRUE(gateway.wait_for(is_status("r2", "online"), kWait));
  // r2 reads for a few beats first, more than its new worker will by the
  // next one.
  std::size_t beats_before = 0;
  // The && counts heartbeats only, and the wait ends at the third.
  ASSERT_TRUE(gateway.wait_for(
      [&](const json& l) { return l["type"] == "heartbeat" && ++beats_before == 3; }, kWait));
  // r2 changes because q = 5 replaces its poll interval, r3 is new, and r1 stays as it was. One
  // reload thus covers a changed, an added and an untouched reader.
  ASSERT_TRUE(gateway.rewrite(gateway_file(r1 + tcp_reader("r2", two.tcp_port(), "q = 5\n") +
                                           tcp_reader("r3", three.tcp_port()))));
  ASSERT_TRUE(gateway.send_signal(SIGHUP));
  ASSERT_TRUE(gateway.wait_for(is_status("r3", "online"), kWait));
  std::size_t r2_online = 0;
  ASSERT_TRUE(gateway.wait_for(
      [&](const json& l) {
        // The first online from before the reload is counted as well, so 2 means r2's new worker
        // is connected.
        if (is_status("r2", "online")(l)) ++r2_online;
        return r2_online == 2;
      },
      kWait));
  // A file that does not parse is refused, and everything runs on.
  ASSERT_TRUE(gateway.rewrite("[[reader]\n"));
  ASSERT_TRUE(gateway.send_signal(SIGHUP));
  // Two heartbeats after r2's restart: the gateway runs on, and r2's rate
  // counts its new worker's reads only.
  std::size_t online = 0;
  std::size_t beats_after = 0;
  ASSERT_TRUE(gateway.wait_for(
      [&](const json& l) {
        if (is_status("r2", "online")(l)) ++online;
        // A heartbeat counts only once r2 has been online twice, so the old worker's beats are
        // left out.
        if (online == 2 && l["type"] == "heartbeat") ++beats_after;
        return beats_after == 2;
      },
      kWait));
  EXPECT_EQ(gateway.stop(), 0);
  const auto lines = gateway.lines();
  EXPECT_EQ(matching(lines, is_status("r1", "connecting")).size(), 1u) << "r1 ran on untouched";
  EXPECT_EQ(matching(lines, is_status("r1", "offline")).size(), 1u) << "only at the stop";
  EXPECT_EQ(matching(lines, is_status("r2", "connecting")).size(), 2u);
  for (const json& beat : matching(lines, [](const json& l) { return l["type"] == "heartbeat"; })) {
    for (const auto& [name, health] : beat["readers"].items()) {
      // Far above what a simulated reader delivers. A rate taken as an unsigned difference between
      // the new worker's small count and the old one's larger count would wrap to an enormous
      // number and be caught here.
      EXPECT_LT(health["reads_per_second"].get<double>(), 100000.0) << name;
    }
  }
  // Each simulator was started with one tag and numbers its tags from 1, so all three readers
  // report the same EPC.
  EXPECT_EQ(matching(lines, is_event("arrived", "300000000000000000000001")).size(), 3u)
      << "one per reader; r2's tag stayed present across its restart";
}

// quorlin decode's packets of a capture, one JSON object each; the decode
// must read the file to its end, the last block whole.
std::vector<json> decoded(const std::string& capture) {
  // Failures here are EXPECTs because ASSERT cannot be used in a function that returns a value;
  // the caller checks the number of packets.
  const auto ran = quorlin::test::run_built(QUORLIN_CLI_PATH, {"--json", "decode", capture});
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
  EXPECT_EQ(ran.err, "") << "the file complete, nothing lost";
  std::vector<json> packets;
  std::istringstream in(ran.out);
  for (std::string line; std::getline(in, line);) packets.push_back(json::parse(line));
  return packets;
}

// gateway.capture: the library records the reader's frames from its open;
// a reload that names another file ends the first, complete, and the
// second holds what follows.
TEST_F(GatewayE2E, TheCaptureFileHoldsTheReadersFramesAndAReloadMovesIt) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0", "--tags", "1"}));
  // Both files lie in the fixture's folder, so the loop at the end deletes them to let TearDown
  // remove it.
  const std::string first = usb_dir_ + "/first.pcapng";
  const std::string second = usb_dir_ + "/second.pcapng";
  const std::string reader = tcp_reader("door", sim.tcp_port());
  GatewayProcess gateway;
  ASSERT_TRUE(gateway.start(gateway_file(reader, "capture = \"" + first + "\"\n")));
  ASSERT_TRUE(gateway.wait_for(is_event("arrived", "300000000000000000000001"), kWait));
  // The reader changed too, so that its reopen shows when the reload is done.
  ASSERT_TRUE(gateway.rewrite(gateway_file(tcp_reader("door", sim.tcp_port(), "q = 5\n"),
                                           "capture = \"" + second + "\"\n")));
  ASSERT_TRUE(gateway.send_signal(SIGHUP));
  // The first open counts too; the second online shows that the reload has reached this reader.
  std::size_t online = 0;
  ASSERT_TRUE(gateway.wait_for(
      [&](const json& l) {
        if (is_status("door", "online")(l)) ++online;
        return online == 2;
      },
      kWait));
  std::size_t beats = 0;
  ASSERT_TRUE(gateway.wait_for(
      [&](const json& l) {
        // Starting again at each online means the two heartbeats counted both follow the latest
        // open, which gives the new worker about a second of inventories in the second file.
        if (is_status("door", "online")(l)) beats = 0;
        return l["type"] == "heartbeat" && ++beats == 2;
      },
      kWait));
  EXPECT_EQ(gateway.stop(), 0);

  // Both files must carry the same link name, since the reader's address did not change with the
  // reload.
  const std::string link = "tcp:127.0.0.1:" + std::to_string(sim.tcp_port());
  for (const std::string& path : {first, second}) {
    SCOPED_TRACE(path);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "owner-only";
    const std::vector<json> packets = decoded(path);
    ASSERT_GT(packets.size(), 4u);
    // The open's probe (first in the first file; the reader's old worker
    // may still inventory into the second before its reopen), then
    // inventories, answered with the tag.
    if (path == first) {
      EXPECT_EQ(packets[0]["frames"][0]["command"], 0x21);
      EXPECT_TRUE(packets[0]["sent"].get<bool>());
    }
    EXPECT_TRUE(std::any_of(packets.begin(), packets.end(), [](const json& p) {
      return p["sent"].get<bool>() && p["frames"][0]["command"] == 0x21;
    })) << "the reader's open";
    std::size_t inventories = 0;
    // Set by any inventory frame that carries the tag; the flag and the count are checked after
    // the loop because many frames may hold neither.
    bool tag_seen = false;
    for (const json& p : packets) {
      EXPECT_EQ(p["link"], link);
      for (const json& f : p["frames"]) {
        if (f["command"] != 0x01) continue;
        if (p["sent"].get<bool>()) ++inventories;
        // Asked with contains() first, since a request has no EPC list. The list is searched as
        // dumped text, so the check does not depend on how its entries are laid out.
        if (f.contains("epcs") &&
            f["epcs"].dump().find(std::string("300000000000000000000001")) != std::string::npos) {
          tag_seen = true;
        }
      }
    }
    EXPECT_GE(inventories, 1u);
    EXPECT_TRUE(tag_seen);
    (void)unlink(path.c_str());
  }
}

// Runs the gateway directly, four times: --check on a good file, a normal start on a faulty one, a
// missing file, and --version. No simulator is needed, because none of these runs opens a reader.
TEST_F(GatewayE2E, CheckValidatesTheFileAndAFaultyOneStartsNothing) {
  GatewayProcess holder;  // only for a folder under TMPDIR
  const char* tmp = std::getenv("TMPDIR");
  const std::string folder = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp");
  const std::string good = folder + "/quorlin-gw-good.toml";
  const std::string bad = folder + "/quorlin-gw-bad.toml";
  {
    std::FILE* f = std::fopen(good.c_str(), "w");
    std::fputs(gateway_file(tcp_reader("door", 6000)).c_str(), f);
    std::fclose(f);
    f = std::fopen(bad.c_str(), "w");
    // mode is on the fifth line of this text, which is the 5 in the message expected below; a line
    // added above it changes that number.
    std::fputs("[output.stdout]\n[[reader]]\nname = \"door\"\ntcp = \"127.0.0.1:6000\"\nmode = 3\n",
               f);
    std::fclose(f);
  }
  const auto checked =
      quorlin::test::run_built(QUORLIN_GATEWAY_PATH, {"--config", good, "--check"});
  EXPECT_EQ(checked.exit_code, 0) << checked.err;
  const auto refused = quorlin::test::run_built(QUORLIN_GATEWAY_PATH, {"--config", bad});
  EXPECT_EQ(refused.exit_code, 2);
  EXPECT_NE(refused.err.find(bad + ":5: reader[0].mode: expected a string"), std::string::npos)
      << refused.err;
  EXPECT_TRUE(refused.out.empty()) << "nothing started";
  const auto missing =
      quorlin::test::run_built(QUORLIN_GATEWAY_PATH, {"--config", folder + "/none.toml"});
  // A file that cannot be found ends with the same exit code as one that is refused.
  EXPECT_EQ(missing.exit_code, 2);
  const auto version = quorlin::test::run_built(QUORLIN_GATEWAY_PATH, {"--version"});
  EXPECT_EQ(version.exit_code, 0);
  // rfind with position 0 can match only at the start, so this tests for a prefix and leaves the
  // version itself open.
  EXPECT_EQ(version.out.rfind("quorlin-gateway ", 0), 0u);
  std::remove(good.c_str());
  std::remove(bad.c_str());
}

}  // namespace

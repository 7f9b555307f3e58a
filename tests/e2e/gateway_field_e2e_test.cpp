// quorlin-gateway's poll mode in a field too large for one reply: each
// round is taken in parts by EPC mask bits, over TCP (connecting again
// after an overflowed reply) and a pty (reading the line quiet). Real
// time, bounded waits.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "tests/support/gateway_process.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_path.h"

namespace {

using nlohmann::json;
using quorlin::test::GatewayProcess;
using quorlin::test::SimProcess;
using std::chrono::milliseconds;

// A round of 2000 tags takes a few dozen inventories, most of them
// overflowing; the sanitizer runs are slower still.
constexpr milliseconds kFieldWait{45000};

std::string gateway_file(const std::string& link) {
  // depart_after far beyond a round, even a sanitizer run's: no tag
  // departs between rounds.
  return "[gateway]\nname = \"e2e\"\nheartbeat_every = \"1s\"\nstop_bound = \"3s\"\n"
         "[reconnect]\ninitial = \"100ms\"\nmax = \"400ms\"\n[output.stdout]\n"
         "[[reader]]\nname = \"hall\"\n" +
         link + "depart_after = \"20s\"\ninterval = \"10ms\"\n";
}

// The simulator's n-th tag, from 1.
std::string sim_epc(int n) {
  char epc[32];
  std::snprintf(epc, sizeof epc, "30000000000000000000%04X", static_cast<unsigned>(n));
  return epc;
}

std::string file_text(const std::string& path) {
  std::string text;
  if (std::FILE* file = std::fopen(path.c_str(), "r")) {
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) text.append(chunk, got);
    std::fclose(file);
  }
  return text;
}

bool is_arrival(const json& line) {
  return line.value("type", "") == "event" && line.value("event", "") == "arrived";
}

struct Field {
  const char* name;
  std::vector<std::string> sim_args;
  int tags;
  std::string (*link)(const SimProcess&);
};

TEST(GatewayLargeField, EveryTagOfAFieldThatOutgrowsOneReplyArrivesOnceAndStays) {
  const Field fields[] = {
      {"tcp, 2000 tags",
       {"--tcp", "0", "--tags", "2000"},
       2000,
       [](const SimProcess& sim) {
         return "tcp = \"127.0.0.1:" + std::to_string(sim.tcp_port()) + "\"\n";
       }},
      {"pty, 700 tags",
       {"--pty", "--tags", "700"},
       700,
       [](const SimProcess& sim) { return "serial = \"" + sim.pty() + "\"\nbaud = 57600\n"; }},
  };
  for (const Field& field : fields) {
    SCOPED_TRACE(field.name);
    SimProcess sim;
    ASSERT_TRUE(sim.start(field.sim_args));
    GatewayProcess gateway;
    ASSERT_TRUE(gateway.start(gateway_file(field.link(sim))));
    std::set<std::string> arrived;
    ASSERT_TRUE(gateway.wait_for(
        [&](const json& line) {
          if (is_arrival(line)) arrived.insert(line.value("epc", ""));
          return arrived.size() == static_cast<std::size_t>(field.tags);
        },
        kFieldWait))
        << arrived.size() << " of " << field.tags << " tags arrived";
    // Two whole rounds more, each told in the log with its tag count.
    const auto rounds = [&] {
      const std::string log = file_text(gateway.stderr_path());
      std::vector<int> taken;
      const std::regex round("reader hall: the field outgrew one reply; took ([0-9]+) tags in");
      for (auto at = std::sregex_iterator(log.begin(), log.end(), round);
           at != std::sregex_iterator(); ++at) {
        taken.push_back(std::stoi((*at)[1]));
      }
      return taken;
    };
    const std::size_t before = rounds().size();
    ASSERT_TRUE(gateway.wait_for(
        [&](const json& line) {
          return line.value("type", "") == "heartbeat" && rounds().size() >= before + 2;
        },
        kFieldWait));
    EXPECT_EQ(gateway.stop(), 0);

    for (const int taken : rounds()) EXPECT_EQ(taken, field.tags) << "a round's tags, each once";
    std::multiset<std::string> arrivals;
    std::size_t departures = 0;
    for (const json& line : gateway.lines()) {
      if (is_arrival(line)) arrivals.insert(line.value("epc", ""));
      if (line.value("type", "") == "event" && line.value("event", "") == "departed") {
        ++departures;
      }
    }
    EXPECT_EQ(arrivals.size(), static_cast<std::size_t>(field.tags)) << "a tag arrived twice";
    for (int n = 1; n <= field.tags; ++n) EXPECT_EQ(arrivals.count(sim_epc(n)), 1u) << sim_epc(n);
    EXPECT_EQ(departures, 0u);
  }
}

// 470 copies of one EPC, which no mask bit divides, beside five tags of
// their own: the five still arrive, the log warns once that tags are
// missing, and the reader stays online.
TEST(GatewayLargeField, TagsNoMaskDividesAreWarnedOfAndTheRestStillArrive) {
  std::string path = quorlin::test::temp_template("gateway-twins");
  const int fd = mkstemp(path.data());
  ASSERT_GE(fd, 0);
  close(fd);
  json field{{"tags", json::array()}};
  for (int i = 0; i < 470; ++i) field["tags"].push_back({{"epc", "AABBCCDDEEFF001122334455"}});
  for (int n = 1; n <= 5; ++n) field["tags"].push_back({{"epc", sim_epc(n)}});
  if (std::FILE* file = std::fopen(path.c_str(), "w")) {
    std::fputs(field.dump().c_str(), file);
    std::fclose(file);
  }
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0", "--scenario", path}));
  std::remove(path.c_str());
  GatewayProcess gateway;
  ASSERT_TRUE(
      gateway.start(gateway_file("tcp = \"127.0.0.1:" + std::to_string(sim.tcp_port()) + "\"\n")));
  std::set<std::string> arrived;
  ASSERT_TRUE(gateway.wait_for(
      [&](const json& line) {
        if (is_arrival(line)) arrived.insert(line.value("epc", ""));
        return arrived.size() == 5;
      },
      kFieldWait));
  const std::string warning = "still outgrew it; its tags are missing";
  const auto rounds_told = [&] {
    const std::string log = file_text(gateway.stderr_path());
    std::size_t told = 0;
    for (std::size_t at = log.find(warning); at != std::string::npos;
         at = log.find(warning, at + 1)) {
      ++told;
    }
    return told;
  };
  ASSERT_TRUE(gateway.wait_for(
      [&](const json& line) { return line.value("type", "") == "heartbeat" && rounds_told() >= 2; },
      kFieldWait));
  EXPECT_EQ(gateway.stop(), 0);
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(arrived.count(sim_epc(n)), 1u) << sim_epc(n);
  EXPECT_EQ(arrived.size(), 5u);
  const std::string log = file_text(gateway.stderr_path());
  std::size_t warnings = 0;
  for (std::size_t at = log.find(" warning reader hall: the field outgrew one reply");
       at != std::string::npos;
       at = log.find(" warning reader hall: the field outgrew one reply", at + 1)) {
    ++warnings;
  }
  EXPECT_EQ(warnings, 1u) << "once, not each round";
  std::size_t offline = 0;
  for (const json& line : gateway.lines()) {
    offline += line.value("type", "") == "status" && line.value("state", "") == "offline";
  }
  EXPECT_EQ(offline, 1u) << "offline only at the stop";
}

}  // namespace

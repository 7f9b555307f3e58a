// The quorlin tool's reach, through the real binary against quorlin-sim: a
// field too large for one reply, connection defaults from the environment
// and a config file, and scan over ptys and loopback TCP.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "tests/support/run_program.h"
#include "tests/support/sim_process.h"

namespace {

using nlohmann::json;
using quorlin::test::Ran;
using quorlin::test::SimProcess;

Ran quorlin_cli(const std::vector<std::string>& args) {
  return quorlin::test::run_program(QUORLIN_CLI_PATH, args, 60000);
}

std::string tcp_of(const SimProcess& sim) {
  return "127.0.0.1:" + std::to_string(sim.tcp_port());
}

// 2000 tags overflow every single reply: the tool splits the field by EPC
// bits until each part fits, and gives every EPC exactly once.
TEST(CliLargeField, TwoThousandTagsEachOnce) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0", "--tags", "2000"}));
  const Ran json_run = quorlin_cli({"--tcp", tcp_of(sim), "--json", "inventory"});
  ASSERT_EQ(json_run.exit_code, 0) << json_run.err;
  const json data = json::parse(json_run.out);
  std::set<std::string> epcs;
  for (const json& tag : data["tags"]) epcs.insert(tag["epc"].get<std::string>());
  EXPECT_EQ(data["count"], 2000);
  EXPECT_EQ(data["tags"].size(), 2000u) << "a tag given twice";
  EXPECT_EQ(epcs.size(), 2000u);
  for (int n : {1, 255, 256, 1000, 2000}) {
    char epc[25];
    std::snprintf(epc, sizeof epc, "30000000000000000000%04X", n);
    EXPECT_EQ(epcs.count(epc), 1u) << epc;
  }
  ASSERT_TRUE(data.contains("split"));
  EXPECT_GT(data["split"]["splits"].get<int>(), 0);
  EXPECT_EQ(data["split"]["parts"].get<int>(), 2 * data["split"]["splits"].get<int>() + 1);

  const Ran text_run = quorlin_cli({"--tcp", tcp_of(sim), "inventory"});
  ASSERT_EQ(text_run.exit_code, 0) << text_run.err;
  EXPECT_NE(text_run.out.find("\n2000 tags\n"), std::string::npos);
  EXPECT_NE(text_run.err.find("the field outgrew one reply; took it in"), std::string::npos)
      << text_run.err;
}

// A field that fits says nothing of splitting.
TEST(CliLargeField, ASmallFieldIsOneInventory) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0", "--tags", "400"}));
  const Ran ran = quorlin_cli({"--tcp", tcp_of(sim), "--json", "inventory"});
  ASSERT_EQ(ran.exit_code, 0) << ran.err;
  const json data = json::parse(ran.out);
  EXPECT_EQ(data["count"], 400);
  EXPECT_FALSE(data.contains("split"));
  EXPECT_EQ(ran.err, "");
}

}  // namespace

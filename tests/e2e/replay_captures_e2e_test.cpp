// The captures under tests/captures, each replayed by the simulator (with no
// tags of its own, so that only the capture can answer) to the CLI command
// that made it: the same exit code, output and message as when it was
// recorded. A capture that once showed a fault stays here as its test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_program.h"
#include "tests/support/sim_process.h"

namespace {

using quorlin::test::Ran;
using quorlin::test::SimProcess;

const std::filesystem::path kCaptures =
    std::filesystem::path(QUORLIN_TEST_DATA) / ".." / "captures";

// Each capture's name, NAME.pcapng beside its NAME.json.
std::vector<std::string> capture_names() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(kCaptures)) {
    if (entry.path().extension() == ".pcapng") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class ReplayedCapture : public ::testing::TestWithParam<std::string> {};

TEST_P(ReplayedCapture, GivesWhatItGaveWhenRecorded) {
  const std::filesystem::path capture = kCaptures / (GetParam() + ".pcapng");
  std::ifstream in(kCaptures / (GetParam() + ".json"));
  ASSERT_TRUE(in) << "every capture needs its NAME.json";
  const nlohmann::json expected = nlohmann::json::parse(in);
  const auto& about = expected.at("about");
  SCOPED_TRACE(about.is_string() ? about.get_ref<const std::string&>() : std::string());
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0", "--tags", "0", "--replay", capture.string()}));
  std::vector<std::string> args = {"--tcp", "127.0.0.1:" + std::to_string(sim.tcp_port())};
  for (const auto& arg : expected.at("args")) args.push_back(arg.get<std::string>());
  const Ran ran = quorlin::test::run_built(QUORLIN_CLI_PATH, args);
  EXPECT_EQ(ran.exit_code, expected.at("exit").get<int>()) << ran.err;
  EXPECT_EQ(lines_of(ran.out), expected.at("stdout").get<std::vector<std::string>>());
  EXPECT_EQ(lines_of(ran.err), expected.at("stderr").get<std::vector<std::string>>());
}

INSTANTIATE_TEST_SUITE_P(Captures, ReplayedCapture, ::testing::ValuesIn(capture_names()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

}  // namespace

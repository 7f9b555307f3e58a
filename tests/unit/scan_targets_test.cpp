// quorlin scan's host lists: names, addresses and ranges, each host once.
#include "tools/cli/scan_targets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how a comma-separated host list is expanded by parse_host_list, which returns success and
// fills either the hosts or an error text. Accepted lists keep the order in which hosts are first
// named and drop repeats, and a range includes both ends. Refused lists give a message and leave
// the caller's hosts as they were.
TEST(ScanHostList, ExpandsRangesInOrderEachOnce) {
  struct Case {
    const char* text;
    std::vector<std::string> hosts;
  };
  const std::vector<Case> cases{
      {"127.0.0.1", {"127.0.0.1"}},
      {"127.0.0.1,reader.local", {"127.0.0.1", "reader.local"}},
      {"127.0.0.1-127.0.0.3", {"127.0.0.1", "127.0.0.2", "127.0.0.3"}},
      {"127.0.0.3-4", {"127.0.0.3", "127.0.0.4"}},
      {"127.0.0.255-127.0.1.1", {"127.0.0.255", "127.0.1.0", "127.0.1.1"}},
      {"127.0.0.2,127.0.0.1-127.0.0.2", {"127.0.0.2", "127.0.0.1"}},
      {"127.0.0.5-127.0.0.5", {"127.0.0.5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<std::string> hosts;
    std::string error;
    ASSERT_TRUE(quorlin::cli::parse_host_list(c.text, &hosts, &error)) << error;
    EXPECT_EQ(hosts, c.hosts);
  }
  std::vector<std::string> hosts;
  std::string error;
  EXPECT_TRUE(quorlin::cli::parse_host_list("127.0.0.0-127.0.3.255", &hosts, &error));
  EXPECT_EQ(hosts.size(), quorlin::cli::kMaxScanHosts);
}

TEST(ScanHostList, Refusals) {
  struct Case {
    const char* text;
    const char* error;
  };
  const std::vector<Case> cases{
      {"", "an empty item"},
      {"127.0.0.1,", "an empty item"},
      {",127.0.0.1", "an empty item"},
      {"127.0.0.4-127.0.0.1", "the range 127.0.0.4-127.0.0.1 runs backwards"},
      {"127.0.0.0-127.0.4.0", "more than 1024 hosts"},
      {"0.0.0.0-255.255.255.255", "more than 1024 hosts"},
      {"host-name", "a range starts with an IPv4 address, not 'host'"},
      {"127.0.0.1-300", "a range ends with an IPv4 address, not '300'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The list starts with a marker entry, which shows that a refusal neither clears nor partly
    // fills it.
    std::vector<std::string> hosts{"kept"};
    std::string error;
    EXPECT_FALSE(quorlin::cli::parse_host_list(c.text, &hosts, &error));
    // Finding the text at position 0 makes this a prefix test, so the message may go on after the
    // expected words.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(hosts, std::vector<std::string>{"kept"});
  }
}

}  // namespace

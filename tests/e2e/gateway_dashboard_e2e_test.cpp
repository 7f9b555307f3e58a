// The dashboard's files as quorlin-gateway serves them over a quorlin-sim
// reader: the page and every file it names, with no token, the right type
// and the headers that keep it to its own files; everything else still
// needs a token; /api/v1/access tells a token's rights. The pages
// themselves run in a browser in tests/dashboard.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/gateway_process.h"
#include "tests/support/run_program.h"
#include "tests/support/sim_process.h"

namespace {

using nlohmann::json;
using quorlin::test::GatewayProcess;
using quorlin::test::SimProcess;
using quorlin::test::wait_until;

// Upper bound on the wait for the gateway's listening line in SetUp; each HTTP request has its
// own, shorter limit in get().
constexpr std::chrono::milliseconds kWait{8000};
// The same strings go into the tokens file and into the bearer header, so both sides must be
// changed together.
const std::string kReadOnly = "ro-token-dashboard-files-01";
const std::string kReadWrite = "rw-token-dashboard-files-01";

// Each test gets its own folder, simulator and gateway. SetUp has a fixed order: the tokens file
// must exist and the simulator's port must be known before the gateway's configuration can name
// them, and port_ is known only once the gateway has logged its listening line.
class GatewayDashboardE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = quorlin::test::make_temp_dir("quorlin-gw-dash");
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the gateway is started on it.
    std::ofstream(folder_ + "/tokens")
        << "read-only " << kReadOnly << "\nread-write " << kReadWrite << "\n";
    ASSERT_TRUE(sim_.start({"--tcp", "0", "--tags", "0"}));
    ASSERT_TRUE(
        gateway_.start("[gateway]\nname = \"gw\"\nallow_lock = true\n[output.stdout]\n[http]\nport "
                       "= 0\ntokens_file = \"" +
                       folder_ + "/tokens\"\n[[reader]]\nname = \"door\"\ntcp = \"127.0.0.1:" +
                       std::to_string(sim_.tcp_port()) + "\"\n"));
    // The lambda stores the port as it tests it: listening_port() gives -1 until the line is in
    // the log, so port_ is positive once the wait succeeds.
    ASSERT_TRUE(wait_until([&] { return (port_ = listening_port()) > 0; }, kWait))
        << "the gateway never said where it listens";
  }
  // googletest runs this even when an ASSERT in SetUp failed, so either process may not have been
  // started. The folder goes last because it holds the tokens file the gateway was given.
  void TearDown() override {
    gateway_.stop();
    sim_.stop();
    quorlin::test::remove_tree(folder_);
  }

  // Reads the whole stderr file afresh on each call, since the gateway may still be writing it. A
  // line ending in ":40123" yields 40123; no match yields -1, which tells SetUp to keep waiting.
  int listening_port() const {
    std::ifstream err(gateway_.stderr_path());
    std::stringstream text;
    text << err.rdbuf();
    const std::string all = text.str();
    std::smatch match;
    if (!std::regex_search(all, match, std::regex(R"(listening on http://127\.0\.0\.1:(\d+))")))
      return -1;
    return std::stoi(match[1]);
  }

  // A new client for each request, so no connection or header carries over from one to the next.
  // An empty token sends no Authorization header at all. The result is false when no answer came,
  // so callers assert it before they look at the status.
  httplib::Result get(const std::string& path, const std::string& token = "") const {
    httplib::Client c("127.0.0.1", port_);
    if (!token.empty()) c.set_bearer_token_auth(token.c_str());
    c.set_read_timeout(5, 0);
    return c.Get(path.c_str());
  }

  std::string folder_;
  SimProcess sim_;
  GatewayProcess gateway_;
  int port_ = -1;
};

TEST_F(GatewayDashboardE2E, ThePageAndEveryFileItNamesAreServedWithoutAToken) {
  const httplib::Result page = get("/");
  ASSERT_TRUE(page);
  ASSERT_EQ(page->status, 200);
  EXPECT_EQ(page->get_header_value("Content-Type"), "text/html; charset=utf-8");
  const std::string policy = page->get_header_value("Content-Security-Policy");
  EXPECT_NE(policy.find("script-src 'self'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("connect-src 'self'"), std::string::npos) << policy;
  EXPECT_NE(policy.find("frame-ancestors 'none'"), std::string::npos) << policy;
  EXPECT_EQ(page->get_header_value("X-Content-Type-Options"), "nosniff");
  EXPECT_FALSE(page->has_header("Set-Cookie"));

  // The page's files, and the modules each script imports in turn.
  std::set<std::string> seen;
  // A worklist: the page's own names start it, and each script adds its imports. A page with
  // src="ui/a.js" queues /ui/a.js, and an import from "./b.js" in that script queues /ui/b.js.
  std::vector<std::string> todo;
  // The raw string needs its own delimiter because the pattern itself holds a parenthesis followed
  // by a quote, which would end a plain one.
  const std::regex named(R"re((?:src|href)="(ui/[^"]+)")re");
  const std::regex imported(R"re(from "\./([^"]+)")re");
  const std::regex elsewhere(R"(https?://(?!www\.w3\.org/2000/svg"))");
  for (std::sregex_iterator i(page->body.begin(), page->body.end(), named), end; i != end; ++i)
    todo.push_back("/" + (*i)[1].str());
  while (!todo.empty()) {
    const std::string path = todo.back();
    todo.pop_back();
    // insert() reports false for a path already fetched, so modules that import each other do not
    // keep the loop going forever.
    if (!seen.insert(path).second) continue;
    const httplib::Result file = get(path);
    ASSERT_TRUE(file) << path;
    ASSERT_EQ(file->status, 200) << path;
    EXPECT_FALSE(file->body.empty()) << path;
    const std::string type = file->get_header_value("Content-Type");
    // The length is tested first because size() is unsigned: for a shorter path, size() - 3 would
    // wrap round and substr would throw.
    if (path.size() > 3 && path.substr(path.size() - 3) == ".js") {
      EXPECT_EQ(type, "text/javascript; charset=utf-8") << path;
      for (std::sregex_iterator i(file->body.begin(), file->body.end(), imported), end; i != end;
           ++i)
        todo.push_back("/ui/" + (*i)[1].str());
    } else if (path.size() > 4 && path.substr(path.size() - 4) == ".css") {
      EXPECT_EQ(type, "text/css; charset=utf-8") << path;
    } else {
      // Whatever is neither script nor style must be an SVG; a page that names another kind of
      // file needs a branch of its own here.
      EXPECT_EQ(type, "image/svg+xml") << path;
    }
    // Nothing the page loads comes from elsewhere (SVG's namespace is a name,
    // never fetched).
    EXPECT_FALSE(std::regex_search(file->body, elsewhere)) << path;
  }
  // Guards the loop itself: if the patterns stopped matching the markup, nothing would be queued
  // and every check above would pass unrun.
  EXPECT_GE(seen.size(), 8u) << "the page, its style, its icon and its modules";
}

TEST_F(GatewayDashboardE2E, AnythingElseStillNeedsATokenAndAccessTellsItsRights) {
  struct Case {
    const char* name;
    std::string method;
    std::string path;
    std::string token;
    int status;
  };
  // The first two rows differ only in the token: without one the answer is 401 whether or not the
  // file exists, and only a token holder learns of the 404. A known token without the right to the
  // method gives 403, not 401.
  const std::vector<Case> cases = {
      {"a file the dashboard does not have", "get", "/ui/missing.js", "", 401},
      {"the same, with a token", "get", "/ui/missing.js", kReadOnly, 404},
      {"a way out of the folder", "get", "/ui/../api/v1/readers", "", 401},
      {"a file asked by another method", "post", "/ui/app.js", "", 401},
      {"the page asked by another method", "post", "/", kReadOnly, 403},
      {"the API", "get", "/api/v1/readers", "", 401},
      {"access without a token", "get", "/api/v1/access", "", 401},
      {"access with a wrong token", "get", "/api/v1/access", kReadOnly + "x", 401},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    httplib::Client client("127.0.0.1", port_);
    if (!c.token.empty()) client.set_bearer_token_auth(c.token.c_str());
    const httplib::Result result = c.method == "get"
                                       ? client.Get(c.path.c_str())
                                       : client.Post(c.path.c_str(), "", "text/plain");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, c.status) << result->body;
    if (c.status == 401) {
      EXPECT_TRUE(result->body.empty()) << "no detail: " << result->body;
    }
  }
  for (const auto& [token, access] :
       {std::pair{kReadOnly, "read-only"}, std::pair{kReadWrite, "read-write"}}) {
    const httplib::Result result = get("/api/v1/access", token);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200);
    EXPECT_EQ(result->get_header_value("Content-Type"), "application/json");
    // The lock right needs both allow_lock in the gateway file and a read-write token, so the
    // read-only token gets false from the same gateway.
    const bool writes = token == kReadWrite;
    // Whole objects are compared, so a field added to the answer fails here too, while the order
    // of the fields does not matter.
    EXPECT_EQ(json::parse(result->body),
              json({{"access", access}, {"lock", writes}, {"kill", false}}))
        << "locks allowed by the file, kills not";
    EXPECT_EQ(result->body.find(token), std::string::npos) << "the token is never answered";
  }
}

}  // namespace

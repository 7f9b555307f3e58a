// What the CLI reads from files and the environment: the connection
// defaults of cli.toml and of the QUORLIN_* variables, and scan's host
// list. The first input byte picks the parser.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/cli/connection_defaults.h"
#include "tools/cli/scan_targets.h"

namespace {

void defaults_file(const std::string& text) {
  quorlin::cli::ConnectionDefaults defaults;
  std::string error;
  if (!quorlin::cli::parse_defaults_toml(text, "cli.toml", &defaults, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return;
  }
  if (defaults.address && (*defaults.address < 0 || *defaults.address > 0xFF)) std::abort();
}

// Every variable holds the input, so each one's parsing sees it.
void defaults_environment(const std::string& text) {
  quorlin::cli::ConnectionDefaults defaults;
  std::string error;
  const auto get_env = [&text](const char*) { return text.c_str(); };
  if (!quorlin::cli::defaults_from_environment(get_env, &defaults, &error) && error.empty()) {
    std::abort();
  }
}

void host_list(const std::string& text) {
  std::vector<std::string> hosts;
  std::string error;
  if (quorlin::cli::parse_host_list(text, &hosts, &error)) {
    if (hosts.empty() || hosts.size() > quorlin::cli::kMaxScanHosts) std::abort();
  } else if (error.empty()) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  switch (data[0] % 3) {
    case 0:
      defaults_file(text);
      break;
    case 1:
      defaults_environment(text);
      break;
    default:
      host_list(text);
      break;
  }
  return 0;
}

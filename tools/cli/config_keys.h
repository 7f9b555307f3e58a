// The keys of quorlin config set: one library setter each, with the names
// of its byte values in argument order.
#ifndef QUORLIN_TOOLS_CLI_CONFIG_KEYS_H_
#define QUORLIN_TOOLS_CLI_CONFIG_KEYS_H_

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/cli/connection.h"

namespace quorlin::cli {

struct SettingKey {
  const char* key;
  const char* help;
  std::vector<const char*> values;
  // Runs the setter; an in-and-out value receives what the reader answered.
  std::function<int(Connection&, std::vector<std::uint8_t>&)> apply;
  // Values that may follow the named ones, at most this many.
  std::size_t optional_values = 0;
};

const std::vector<SettingKey>& setting_keys();
// The key's row, or nullptr.
const SettingKey* find_setting(const std::string& key);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_CONFIG_KEYS_H_

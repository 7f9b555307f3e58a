// The gateway's parsers of outside input under any bytes: the TOML
// configuration file, the records of an inventory or buffer read, and an
// active-mode frame. The first input byte picks the parser.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/gateway/config_parse.h"
#include "tools/gateway/tag_reads.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::uint8_t which = data[0] % 3;
  // A copy of exactly the rest, on the heap, so that ASan sees any read past it.
  const std::vector<std::uint8_t> rest(data + 1, data + size);
  switch (which) {
    case 0: {
      const std::string text(rest.begin(), rest.end());
      const auto parsed = quorlin::gateway::parse_config(text, "fuzz.toml");
      // Either a configuration or at least one error, never neither.
      if (!parsed.config && parsed.errors.empty()) __builtin_trap();
      break;
    }
    case 1: {
      const auto records = quorlin::gateway::split_records(rest.data(), rest.size(), 1);
      for (const auto& tag : records.tags) {
        if (tag.epc.empty() || tag.epc.size() > 2 * quorlin::gateway::kMaxEpcBytes)
          __builtin_trap();
      }
      break;
    }
    default:
      (void)quorlin::gateway::active_frame_tag(rest);
      break;
  }
  return 0;
}

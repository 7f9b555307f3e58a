// The ISO 18000-6B tags in the simulated reader's field: a byte memory
// whose first 8 bytes are the UID, and a lock bit per byte.
#ifndef QUORLIN_TOOLS_SIM_ISO6B_TAGS_H_
#define QUORLIN_TOOLS_SIM_ISO6B_TAGS_H_

#include <cstddef>
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <vector>

namespace quorlin::sim {

using Bytes = std::vector<std::uint8_t>;

// A tag's memory: 224 to 256 bytes, addressed by one byte.
inline constexpr std::size_t kMin6BMemory = 224;
inline constexpr std::size_t kMax6BMemory = 256;

struct Tag6B {
  Bytes memory;              // bytes 0 to 7 are the UID
  std::vector<bool> locked;  // one lock bit per byte; a lock is for good

  // A tag of `size` bytes: the 8-byte UID, then data, then zeros, with the
  // UID locked. Throws std::invalid_argument for a UID other than 8 bytes,
  // a size outside 224 to 256, or data that do not fit.
  static Tag6B make(const Bytes& uid, std::size_t size, const Bytes& data = {});
  Bytes uid() const;
  bool has_uid(const std::uint8_t* uid) const;
};

// Three tags of distinct UIDs, sizes and contents: the field's default.
std::vector<Tag6B> standard_6b_tags();

// The "tags_6b" list of a scenario file: objects with "uid" (16 hex
// digits), "size" (224 to 256, default 224), "data" (hex, the bytes from
// address 8 on) and "locked" (addresses locked besides the UID). Throws
// std::exception for an entry that does not parse.
std::vector<Tag6B> parse_6b_tags(const nlohmann::json& list);

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_ISO6B_TAGS_H_

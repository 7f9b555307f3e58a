/*
 * Builds the simulated 6B tags, either a fixed set or from a JSON list. Both go through
 * Tag6B::make, which sets the layout the other methods rely on: the UID fills the first bytes of
 * memory, and locked has one flag per memory byte. Unusable input throws, so no partial list is
 * returned.
 */
#include "tools/sim/iso6b_tags.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "iso6b/command_codes.h"
#include "tools/common/hex.h"

namespace quorlin::sim {
namespace {

using iso6b::kUidSize;

Bytes hex_value(const nlohmann::json& entry, const char* key) {
  Bytes bytes;
  if (!tools::parse_hex(entry.value(key, std::string()), &bytes)) {
    throw std::invalid_argument(std::string("tags_6b: \"") + key + "\" is not hex");
  }
  return bytes;
}

}  // namespace

Tag6B Tag6B::make(const Bytes& uid, std::size_t size, const Bytes& data) {
  if (uid.size() != kUidSize) throw std::invalid_argument("tags_6b: a UID is 8 bytes");
  if (size < kMin6BMemory || size > kMax6BMemory) {
    throw std::invalid_argument("tags_6b: a tag has 224 to 256 bytes");
  }
  // The size check above must come first: it keeps this subtraction from wrapping. A 224-byte tag
  // has room for 216 data bytes.
  if (data.size() > size - kUidSize) throw std::invalid_argument("tags_6b: data too long");
  Tag6B tag;
  tag.memory.assign(size, 0);
  std::copy(uid.begin(), uid.end(), tag.memory.begin());
  std::copy(data.begin(), data.end(), tag.memory.begin() + kUidSize);
  tag.locked.assign(size, false);
  // The UID bytes start out locked, so a write that touches any of them is refused.
  std::fill(tag.locked.begin(), tag.locked.begin() + kUidSize, true);
  return tag;
}

Bytes Tag6B::uid() const {
  return Bytes(memory.begin(), memory.begin() + kUidSize);
}

// The caller must supply at least kUidSize readable bytes, as no length is passed.
bool Tag6B::has_uid(const std::uint8_t* wanted) const {
  return std::equal(memory.begin(), memory.begin() + kUidSize, wanted);
}

// The sizes cover the smallest, a middle and the largest memory allowed.
std::vector<Tag6B> standard_6b_tags() {
  return {
      Tag6B::make({0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01}, 224,
                  {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17}),
      Tag6B::make({0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02}, 240,
                  {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27}),
      Tag6B::make({0xE0, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00, 0x03}, 256,
                  {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37}),
  };
}

std::vector<Tag6B> parse_6b_tags(const nlohmann::json& list) {
  std::vector<Tag6B> tags;
  for (const nlohmann::json& entry : list) {
    Tag6B tag = Tag6B::make(hex_value(entry, "uid"), entry.value("size", kMin6BMemory),
                            hex_value(entry, "data"));
    for (const nlohmann::json& address : entry.value("locked", nlohmann::json::array())) {
      const std::size_t at = address.get<std::size_t>();
      // Addresses count from the start of memory, UID included, so 8 is the first data byte and
      // 223 the last address of a 224-byte tag.
      if (at >= tag.memory.size()) throw std::invalid_argument("tags_6b: locked beyond memory");
      tag.locked[at] = true;
    }
    tags.push_back(std::move(tag));
  }
  return tags;
}

}  // namespace quorlin::sim

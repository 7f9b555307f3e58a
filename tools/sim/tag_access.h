// How a simulated Gen2 tag guards itself: passwords, lock states and
// permalocked blocks. Each rule gives the tag error code of a refusal, or
// nothing when the tag goes ahead.
#ifndef QUORLIN_TOOLS_SIM_TAG_ACCESS_H_
#define QUORLIN_TOOLS_SIM_TAG_ACCESS_H_

#include <cstdint>
#include <optional>

#include "tools/sim/tag_field.h"

namespace quorlin::sim {

// A user-memory block that BlockLock_G2 permalocks is this many words.
inline constexpr std::size_t kWordsPerBlock = 2;

// The password puts the tag into its secured state: it is the tag's access
// password (so a tag whose access password is zero needs none).
bool secures(const Tag& tag, std::uint32_t password);

// A memory access with this password: zero means none given, any other
// value must be the access password.
std::optional<std::uint8_t> refuse_password(const Tag& tag, std::uint32_t password);

// Reading or writing `words` words of a bank from word `address`; the range
// must lie inside the bank.
std::optional<std::uint8_t> refuse_read(const Tag& tag, std::uint8_t bank, std::size_t address,
                                        std::size_t words, std::uint32_t password);
std::optional<std::uint8_t> refuse_write(const Tag& tag, std::uint8_t bank, std::size_t address,
                                         std::size_t words, std::uint32_t password);

// Sets an area's lock state. A permanent state changes no more; setting it
// again is accepted.
std::optional<std::uint8_t> lock_area(Tag& tag, std::uint8_t area, Lock state);

// Permalocks a block of user memory.
std::optional<std::uint8_t> lock_block(Tag& tag, std::uint8_t block);

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_TAG_ACCESS_H_

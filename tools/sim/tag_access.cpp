/*
 * Decides whether a tag lets a read, a write or a lock change through. Reads and writes check the
 * password first, then look up the lock area of each word they touch; a write to user memory must
 * also miss the permalocked blocks. These checks leave the tag unchanged, so a caller runs them
 * before it touches a bank. Only the two lock functions alter the tag.
 */
#include "tools/sim/tag_access.h"

namespace quorlin::sim {
namespace {

// The reserved bank: the kill password in words 0 and 1, the access
// password in words 2 and 3.
constexpr std::size_t kPasswordWords = 2;

LockArea area_of(std::uint8_t bank, std::size_t word) {
  switch (bank) {
    case kReserved:
      return word < kPasswordWords ? kKillPasswordArea : kAccessPasswordArea;
    case kEpcBank:
      return kEpcArea;
    case kTidBank:
      return kTidArea;
    default:
      return kUserArea;
  }
}

bool permanent(Lock state) {
  return state == Lock::kPermaUnlocked || state == Lock::kPermalocked;
}

// Each area the words touch must let the access through.
template <typename Allows>
std::optional<std::uint8_t> each_area(const Tag& tag, std::uint8_t bank, std::size_t address,
                                      std::size_t words, Allows allows) {
  // A range across both passwords, such as words 1 to 2 of the reserved bank, needs both areas to
  // allow it; an empty range passes.
  for (std::size_t word = address; word < address + words; ++word) {
    if (!allows(tag.locks[area_of(bank, word)])) return kTagErrorLocked;
  }
  return std::nullopt;
}

}  // namespace

bool secures(const Tag& tag, std::uint32_t password) {
  return password == tag.access_password();
}

std::optional<std::uint8_t> refuse_password(const Tag& tag, std::uint32_t password) {
  // Zero passes even on a tag that has an access password, but leaves it unsecured, so its kLocked
  // areas still refuse.
  if (password != 0 && !secures(tag, password)) return kTagErrorLocked;
  return std::nullopt;
}

std::optional<std::uint8_t> refuse_read(const Tag& tag, std::uint8_t bank, std::size_t address,
                                        std::size_t words, std::uint32_t password) {
  if (auto refused = refuse_password(tag, password)) return refused;
  // Only the passwords are guarded against reading.
  if (bank != kReserved) return std::nullopt;
  const bool secured = secures(tag, password);
  return each_area(tag, bank, address, words, [secured](Lock state) {
    return state == Lock::kUnlocked || state == Lock::kPermaUnlocked ||
           (state == Lock::kLocked && secured);
  });
}

std::optional<std::uint8_t> refuse_write(const Tag& tag, std::uint8_t bank, std::size_t address,
                                         std::size_t words, std::uint32_t password) {
  if (auto refused = refuse_password(tag, password)) return refused;
  const bool secured = secures(tag, password);
  if (auto refused = each_area(tag, bank, address, words, [secured](Lock state) {
        return state != Lock::kPermalocked && (state != Lock::kLocked || secured);
      })) {
    return refused;
  }
  if (bank != kUserBank) return std::nullopt;
  for (std::size_t word = address; word < address + words; ++word) {
    // A locked block refuses even the right password: with two words to a block, a write to word 5
    // is stopped by block 2.
    if (tag.locked_blocks.count(static_cast<std::uint8_t>(word / kWordsPerBlock)) != 0) {
      return kTagErrorLocked;
    }
  }
  return std::nullopt;
}

std::optional<std::uint8_t> lock_area(Tag& tag, std::uint8_t area, Lock state) {
  Lock& current = tag.locks[area];
  if (permanent(current) && current != state) return kTagErrorLocked;
  current = state;
  return std::nullopt;
}

std::optional<std::uint8_t> lock_block(Tag& tag, std::uint8_t block) {
  const std::size_t words = tag.banks[kUserBank].size() / 2;
  // Sixteen bytes of user memory are 8 words, so block 3 is the last, and block 4 would start at
  // word 8, out of range.
  if (std::size_t{block} * kWordsPerBlock >= words) return kTagErrorOverrun;
  tag.locked_blocks.insert(block);
  return std::nullopt;
}

}  // namespace quorlin::sim

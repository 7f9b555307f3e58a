// The large-field split over a field of EPCs in memory: a part overflows
// when more tags match its mask than fit, and the split must find every
// tag exactly once however the EPCs crowd together.
#include "tools/common/split_inventory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using quorlin::tools::extended;
using quorlin::tools::InventoryMask;
using quorlin::tools::PartEnd;
using quorlin::tools::PartResult;
using quorlin::tools::split_inventory;
using quorlin::tools::whole_field;
using Epc = std::vector<std::uint8_t>;

bool bit_of(const std::vector<std::uint8_t>& bytes, std::size_t i) {
  return ((bytes[i / 8] >> (7 - i % 8)) & 1) != 0;
}

// The field as the reader sees it: the EPC bank's EPC bits.
bool matches(const InventoryMask& mask, const Epc& epc) {
  const std::size_t from = mask.bit_address - quorlin::tools::kEpcBitAddress;
  if (from + static_cast<std::size_t>(mask.bit_count) > epc.size() * 8) return false;
  for (int i = 0; i < mask.bit_count; ++i) {
    if (bit_of(epc, from + static_cast<std::size_t>(i)) !=
        bit_of(mask.bits, static_cast<std::size_t>(i))) {
      return false;
    }
  }
  return true;
}

Epc serial_epc(int n) {
  Epc epc(12, 0);
  epc[0] = 0x30;
  epc[10] = static_cast<std::uint8_t>(n >> 8);
  epc[11] = static_cast<std::uint8_t>(n);
  return epc;
}

Epc scattered_epc(int n) {
  Epc epc(12);
  std::uint32_t x = static_cast<std::uint32_t>(n) * 2654435761u + 1;
  for (auto& byte : epc) {
    x = x * 1103515245u + 12345u;
    byte = static_cast<std::uint8_t>(x >> 24);
  }
  return epc;
}

TEST(SplitInventory, EveryTagOnceWhateverTheField) {
  struct Case {
    const char* name;
    int tags;
    Epc (*epc)(int);
    std::size_t fits;  // tags one reply holds
    bool splits;
    // The most parts asked that overflowed: each is a full reply's time.
    int most_overflowing;
  };
  const std::vector<Case> cases{
      {"fits in one reply", 300, serial_epc, 461, false, 0},
      {"exactly full", 461, serial_epc, 461, false, 0},
      // 85 bits alike: an overflowing part where the bits change from 0
      // to 1 and every 17 bits, not at each bit (86 and 90 of them).
      {"one over", 462, serial_epc, 461, true, 8},
      {"2000 serial numbers, one prefix", 2000, serial_epc, 461, true, 14},
      {"2000 scattered EPCs", 2000, scattered_epc, 461, true, 7},
      {"a reply of one tag", 64, scattered_epc, 1, true, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Epc> field;
    for (int i = 1; i <= c.tags; ++i) field.push_back(c.epc(i));
    std::map<Epc, int> found;
    std::vector<InventoryMask> asked;
    int overflowing = 0;
    const auto summary = split_inventory(whole_field(), [&](const InventoryMask& mask) {
      asked.push_back(mask);
      std::vector<Epc> part;
      for (const Epc& epc : field) {
        if (matches(mask, epc)) part.push_back(epc);
      }
      if (part.size() > c.fits) {
        ++overflowing;
        return PartResult{PartEnd::Overflowed, 0};
      }
      for (const Epc& epc : part) ++found[epc];
      return PartResult{PartEnd::Fitted, 0, part.size()};
    });
    EXPECT_EQ(summary.result, 0);
    EXPECT_FALSE(summary.overflowed);
    ASSERT_EQ(found.size(), field.size());
    for (const auto& [epc, times] : found) EXPECT_EQ(times, 1);
    EXPECT_EQ(summary.parts, static_cast<int>(asked.size()));
    EXPECT_EQ(asked.front(), whole_field());
    // A split makes two parts of one, asked or known to overflow: the
    // parts are a full binary tree.
    EXPECT_EQ(summary.parts + summary.inferred, 2 * summary.splits + 1);
    EXPECT_EQ(summary.splits > 0, c.splits) << summary.splits;
    EXPECT_LE(overflowing, c.most_overflowing);
    std::set<std::pair<int, std::vector<std::uint8_t>>> masks;
    for (const InventoryMask& mask : asked) {
      EXPECT_TRUE(masks.emplace(mask.bit_count, mask.bits).second) << "a part asked twice";
    }
  }
}

TEST(SplitInventory, OneMoreBitEachLevelZeroFirst) {
  const InventoryMask start{1, 32, 7, {0xFE}};
  EXPECT_EQ(extended(start, false), (InventoryMask{1, 32, 8, {0xFE}}));
  EXPECT_EQ(extended(start, true), (InventoryMask{1, 32, 8, {0xFF}}));
  const InventoryMask byte_full{1, 32, 8, {0xAB}};
  EXPECT_EQ(extended(byte_full, true), (InventoryMask{1, 32, 9, {0xAB, 0x80}}));
  // Bits past the mask's length never leak into the next bit.
  const InventoryMask untidy{2, 0, 3, {0xFF, 0xFF}};
  EXPECT_EQ(extended(untidy, false).bit_count, 4);
  EXPECT_FALSE(bit_of(extended(untidy, false).bits, 3));
  EXPECT_EQ(extended(untidy, false).bits.size(), 1u);
  // A user's mask is extended after its own bits, in its own bank.
  std::vector<InventoryMask> asked;
  (void)split_inventory(start, [&](const InventoryMask& mask) {
    asked.push_back(mask);
    return PartResult{asked.size() == 1 ? PartEnd::Overflowed : PartEnd::Fitted, 0, 1};
  });
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[1], extended(start, false));
  EXPECT_EQ(asked[2], extended(start, true));
}

TEST(SplitInventory, StopsAtAFailureAndAtTheLongestMask) {
  int calls = 0;
  auto failed = split_inventory(whole_field(), [&](const InventoryMask& mask) {
    ++calls;
    if (mask.bit_count == 0) return PartResult{PartEnd::Overflowed, 0};
    return PartResult{PartEnd::Failed, 0x30};
  });
  EXPECT_EQ(failed.result, 0x30);
  EXPECT_EQ(calls, 2) << "no part after the one that failed";
  // Tags that no mask separates (the same EPC twice) overflow forever:
  // the split ends at the longest mask a request carries.
  std::vector<int> lengths;
  auto endless = split_inventory(whole_field(), [&](const InventoryMask& mask) {
    lengths.push_back(mask.bit_count);
    return PartResult{
        mask.bits.empty() || !bit_of(mask.bits, 0) ? PartEnd::Overflowed : PartEnd::Fitted, 0};
  });
  EXPECT_TRUE(endless.overflowed);
  EXPECT_EQ(lengths.back(), quorlin::tools::kMaxMaskBits);
  EXPECT_EQ(endless.result, 0);
  // 500 tags of one EPC: a mask past the EPC's last bit matches none of
  // them, so both halves come back empty; that is an overflow, not an
  // empty field.
  const std::vector<Epc> twins(500, serial_epc(7));
  int parts = 0;
  auto alike = split_inventory(whole_field(), [&](const InventoryMask& mask) {
    ++parts;
    std::size_t n = 0;
    for (const Epc& epc : twins) n += matches(mask, epc) ? 1u : 0u;
    return n > 461 ? PartResult{PartEnd::Overflowed, 0} : PartResult{PartEnd::Fitted, 0, n};
  });
  EXPECT_TRUE(alike.overflowed);
  // Past the EPC's 96 bits the 1 halves are taken to overflow for a few
  // bits, until one is asked and found empty.
  EXPECT_GE(alike.deepest_bits, 97);
  EXPECT_LE(alike.deepest_bits, 97 + 17);
  EXPECT_LT(parts, 2 * 130);
}

TEST(SplitInventory, ProgressCountsPartsDoneAndPending) {
  std::vector<std::pair<int, int>> seen;
  (void)split_inventory(
      whole_field(),
      [](const InventoryMask& mask) {
        return PartResult{mask.bit_count < 2 ? PartEnd::Overflowed : PartEnd::Fitted, 0, 1};
      },
      [&](const quorlin::tools::SplitProgress& p) {
        seen.emplace_back(p.parts_done, p.parts_pending);
      });
  // Both halves are asked before either is split.
  const std::vector<std::pair<int, int>> expected{{1, 2}, {2, 3}, {3, 4}, {4, 3},
                                                  {5, 2}, {6, 1}, {7, 0}};
  EXPECT_EQ(seen, expected);
}

}  // namespace

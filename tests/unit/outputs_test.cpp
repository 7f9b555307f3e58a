// Outputs from reply data: written only as far as the reply carries them,
// never past their size.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "protocol/outputs.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Differs from every data byte used below, so an untouched output byte can be told from a written
// one.
constexpr std::uint8_t kCanary = 0xEE;

TEST(Outputs, BytesAreWrittenAsFarAsTheReplyCarriesThem) {
  struct Case {
    const char* name;
    std::size_t carried;  // data bytes the reply carries
    // Offset of the first byte wanted. With 3 bytes carried, an offset of 1 and a size of 4, only
    // bytes 1 and 2 exist, so 2 and 3 are written and the rest stays.
    std::size_t from;
    std::size_t size;
    Bytes expected;  // the 6-byte output afterwards
  };
  const Bytes data = {1, 2, 3, 4, 5};
  for (const Case& c : {
           Case{"whole", 5, 0, 4, {1, 2, 3, 4, kCanary, kCanary}},
           Case{"from_an_offset", 5, 2, 2, {3, 4, kCanary, kCanary, kCanary, kCanary}},
           Case{"cut_short", 3, 1, 4, {2, 3, kCanary, kCanary, kCanary, kCanary}},
           Case{"none_carried", 2, 2, 4, Bytes(6, kCanary)},
           Case{"nothing_at_all", 0, 0, 4, Bytes(6, kCanary)},
       }) {
    SCOPED_TRACE(c.name);
    Bytes out(6, kCanary);
    // The array holds all 5 bytes whatever the case says is carried, so reading past the carried
    // count would show up as a 4 or 5 in the output.
    write_outputs(data.data(), c.carried, {bytes_to(out.data(), c.from, c.size)});
    EXPECT_EQ(out, c.expected);
  }
}

// The pair is read high byte first: 0x01 0x2C gives 1 * 256 + 44 = 300. With one byte carried the
// pair is left alone, not filled with half a number.
TEST(Outputs, NumbersAreWrittenOnlyWhenAllTheirBytesAreCarried) {
  const Bytes data = {0x01, 0x2C, 0x07};
  struct Case {
    const char* name;
    std::size_t carried;
    std::int32_t pair;
    std::int32_t byte;
  };
  for (const Case& c : {Case{"both", 3, 300, 7}, Case{"pair_only", 2, 300, -5},
                        Case{"half_a_pair", 1, -5, -5}, Case{"none", 0, -5, -5}}) {
    SCOPED_TRACE(c.name);
    // Neither output can become -5 from this data, so a -5 afterwards means it was not written.
    std::int32_t pair = -5;
    std::int32_t byte = -5;
    write_outputs(data.data(), c.carried, {int_from_pair(&pair, 0), int_from_byte(&byte, 2)});
    EXPECT_EQ(pair, c.pair);
    EXPECT_EQ(byte, c.byte);
  }
}

}  // namespace
}  // namespace quorlin

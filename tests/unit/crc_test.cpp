#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "frame/crc16.h"

namespace {

TEST(Crc, CheckValueOverDigits) {
  const char* digits = "123456789";
  EXPECT_EQ(quorlin::crc16(reinterpret_cast<const std::uint8_t*>(digits), 9), 0x6F91);
}

struct ProbeCase {
  std::uint8_t address;
  std::uint8_t crc_low;
  std::uint8_t crc_high;
};

class ProbeFrame : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(ProbeFrame, GetCrcAppendsLowByteFirst) {
  // CheckCRC writes two bytes behind the frame it checks.
  unsigned char frame[7] = {0x04, GetParam().address, 0x21, 0xAA, 0xAA};
  GetCRC(frame, 3);
  EXPECT_EQ(frame[3], GetParam().crc_low);
  EXPECT_EQ(frame[4], GetParam().crc_high);
  EXPECT_EQ(CheckCRC(frame, 5), ResultOk);
}

INSTANTIATE_TEST_SUITE_P(Addresses, ProbeFrame,
                         ::testing::Values(ProbeCase{0x00, 0xD9, 0x6A},
                                           ProbeCase{0xFF, 0x19, 0x95}),
                         [](const auto& test_info) {
                           return "address_" + std::to_string(test_info.param.address);
                         });

TEST(Crc, GetCrcOfNothingWritesPreset) {
  for (int length : {0, -1}) {
    unsigned char data[3] = {0x12, 0x34, 0x56};
    GetCRC(data, length);
    EXPECT_EQ(data[0], 0xFF);
    EXPECT_EQ(data[1], 0xFF);
    EXPECT_EQ(data[2], 0x56) << "wrote past the two CRC bytes";
  }
}

TEST(Crc, CheckLeavesTwoZeroBytesBehindAGoodFrame) {
  unsigned char frame[7] = {0x04, 0x00, 0x21, 0xD9, 0x6A, 0x55, 0x55};
  EXPECT_EQ(CheckCRC(frame, 5), ResultOk);
  EXPECT_EQ(frame[5], 0);
  EXPECT_EQ(frame[6], 0);
}

TEST(Crc, EveryFlippedBitFailsTheCheck) {
  const std::vector<unsigned char> good = {0x11, 0x00, 0x21, 0x00, 0x03, 0x01, 0x0F, 0x02, 0x3E,
                                           0x00, 0x1E, 0x0A, 0x01, 0x00, 0x00, 0x00, 0x46, 0xB6};
  unsigned char copy[20];
  std::memcpy(copy, good.data(), good.size());
  ASSERT_EQ(CheckCRC(copy, static_cast<int>(good.size())), ResultOk);
  for (std::size_t bit = 0; bit < good.size() * 8; ++bit) {
    std::memcpy(copy, good.data(), good.size());
    copy[bit / 8] ^= static_cast<unsigned char>(1u << (bit % 8));
    EXPECT_EQ(CheckCRC(copy, static_cast<int>(good.size())), ResultCrcError) << "bit " << bit;
  }
}

}  // namespace

// Work mode and autonomous operation beyond the settings table: the mask's
// variable length and the two forms of the system parameters.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "api/quorlin.h"
#include "tests/support/library_state.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
// Checks the request SetMask builds for different bit counts, and how GetSystemParameter spreads
// replies of different lengths over its thirteen outputs. Both run on a serial link whose scripted
// peer returns the prepared reply, and the frames sent are read back from the link.
// SystemParameters owns the output buffers and joins them into one 45-byte row, so that a reply
// can be compared with the outputs byte by byte.
constexpr int kCom = 3;
constexpr std::uint8_t kCanary = 0xEE;

class ConfigAutonomous : public test::SerialPeerTest<kCom> {
 protected:
  unsigned char address_ = 0x00;
};

TEST_F(ConfigAutonomous, MaskSendsOnlyItsBytes) {
  unsigned char address[2] = {0x01, 0x02};
  Bytes mask(32);
  // Mask bytes start at 0x80 so that they cannot be confused with the address bytes 0x01 and 0x02
  // before them.
  std::iota(mask.begin(), mask.end(), std::uint8_t{0x80});
  struct Case {
    unsigned char bits;
    std::size_t bytes;
  };
  // The bit count is rounded up to whole bytes: 8 bits need 1, 9 bits need 2, and 255 bits need
  // 32. Zero bits send no mask byte at all.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{8, 1}, Case{9, 2}, Case{255, 32}}) {
    SCOPED_TRACE(int{c.bits});
    (void)SetMask(&address_, 3, address, c.bits, mask.data(), kCom);
    Bytes data{3, 0x01, 0x02, c.bits};
    data.insert(data.end(), mask.begin(), mask.begin() + static_cast<std::ptrdiff_t>(c.bytes));
    const Bytes& sent = link_->writes().back();
    EXPECT_EQ(sent, test::request(0, 0x3B, data));
    // The length byte counts four bytes besides the data. For 9 bits the data is 4 + 2 = 6 bytes,
    // so it reads 10.
    EXPECT_EQ(sent[0], c.bytes + 8);
  }
}

// GetSystemParameter's thirteen outputs, each in a canary buffer of its
// documented size plus one.
struct SystemParameters {
  // Without the extra byte the sizes are seven of 1, then 2, 1, 32 and three of 1, which makes 45.
  // The order must stay that of the function's arguments, since flattened() relies on it.
  std::vector<Bytes> out{Bytes(2, kCanary),  Bytes(2, kCanary), Bytes(2, kCanary),
                         Bytes(2, kCanary),  Bytes(2, kCanary), Bytes(2, kCanary),
                         Bytes(2, kCanary),  Bytes(3, kCanary), Bytes(2, kCanary),
                         Bytes(33, kCanary), Bytes(2, kCanary), Bytes(2, kCanary),
                         Bytes(2, kCanary)};
  int read(unsigned char* address, int port) {
    return GetSystemParameter(address, out[0].data(), out[1].data(), out[2].data(), out[3].data(),
                              out[4].data(), out[5].data(), out[6].data(), out[7].data(),
                              out[8].data(), out[9].data(), out[10].data(), out[11].data(),
                              out[12].data(), port);
  }
  // The data bytes each output received, canary where nothing came.
  Bytes flattened() const {
    Bytes all;
    for (const Bytes& o : out) all.insert(all.end(), o.begin(), o.end() - 1);
    return all;
  }
  bool canaries_intact() const {
    for (const Bytes& o : out) {
      if (o.back() != kCanary) return false;
    }
    return true;
  }
};

Bytes data_bytes(std::size_t n) {
  Bytes data(n);
  // Counting from 1 keeps 0 and the canary out of the data for the lengths used here, so a zero or
  // an untouched byte stands out.
  std::iota(data.begin(), data.end(), std::uint8_t{1});
  return data;
}

TEST_F(ConfigAutonomous, SystemParametersInBothFormsAndCutShort) {
  struct Case {
    const char* name;
    std::size_t data;  // data bytes of the reply
    std::size_t filled;
    bool zero_at_42;  // the short form's 0 for the twelfth argument
  };
  // Exactly 42 bytes is the short form. 43 bytes is treated as a long form cut off, so byte 42
  // comes from the reply and bytes 43 and 44 stay untouched. Of 60 bytes the last 15 are ignored.
  for (const Case& c : {Case{"long", 45, 45, false}, Case{"long_with_more", 60, 45, false},
                        Case{"short", 42, 42, true}, Case{"too_short_for_either", 20, 20, false},
                        Case{"long_len_cut", 43, 43, false}}) {
    SCOPED_TRACE(c.name);
    peer_.add_answer(test::reply(7, 0x36, 0, data_bytes(c.data)), 2);
    SystemParameters p;
    address_ = 0x00;
    EXPECT_EQ(p.read(&address_, kCom), ResultOk);
    EXPECT_EQ(address_, 0x00) << "never written back";
    Bytes expected(45, kCanary);
    const Bytes data = data_bytes(c.filled);
    std::copy(data.begin(), data.end(), expected.begin());
    // Offset 42 is out[10], the first output after the 32-byte one. The two outputs behind it keep
    // the canary.
    if (c.zero_at_42) expected[42] = 0;
    EXPECT_EQ(p.flattened(), expected);
    EXPECT_TRUE(p.canaries_intact());
  }
}

TEST_F(ConfigAutonomous, SystemParametersRefusedWriteNothing) {
  // The refusal carries a full set of data, so untouched outputs prove that the status is looked
  // at before anything is copied.
  peer_.add_answer(test::reply(7, 0x36, 0x05, data_bytes(45)), 2);
  SystemParameters p;
  EXPECT_EQ(p.read(&address_, kCom), 0x05);
  EXPECT_EQ(p.flattened(), Bytes(45, kCanary));
  EXPECT_EQ(link_->writes().back(), test::request(0, 0x36));
}

}  // namespace
}  // namespace quorlin

// The quorlin tool's argument forms and the masking of secrets in --trace.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "config/command_codes.h"
#include "gen2/command_codes.h"
#include "tests/support/library_state.h"
#include "tools/cli/arguments.h"
#include "tools/cli/frame_log.h"
#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(CliHex, TakesPrefixesSpacesAndColonsBetweenWholeBytes) {
  struct Case {
    const char* text;
    bool ok;
    Bytes bytes;
  };
  for (const Case& c :
       {Case{"E2001A", true, {0xE2, 0x00, 0x1A}}, Case{"0xE2001a", true, {0xE2, 0x00, 0x1A}},
        Case{"E2 00 1A", true, {0xE2, 0x00, 0x1A}}, Case{"E2:00:1A", true, {0xE2, 0x00, 0x1A}},
        Case{"0xE2 0x00 0X1A", true, {0xE2, 0x00, 0x1A}}, Case{"", true, {}},
        Case{"E20", false, {}}, Case{"E 2", false, {}}, Case{"XYZ", false, {}},
        Case{"E2-00", false, {}}, Case{"0x0x12", false, {}}}) {
    SCOPED_TRACE(c.text);
    Bytes bytes;
    EXPECT_EQ(tools::parse_hex(c.text, &bytes), c.ok);
    if (c.ok) {
      EXPECT_EQ(bytes, c.bytes);
    }
  }
}

TEST(CliArguments, BaudRatesBesideCodesAndBanksByName) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  for (const Case& c :
       {Case{"57600", true, 5}, Case{"9600", true, 0}, Case{"115200", true, 6}, Case{"4", true, 4},
        Case{"0x06", true, 6}, Case{"255", true, 255}, Case{"256", false, 0},
        Case{"12345", false, 0}, Case{"-1", false, 0}, Case{"fast", false, 0}}) {
    SCOPED_TRACE(c.text);
    int code = -1;
    EXPECT_EQ(parse_baud(c.text, &code), c.ok);
    if (c.ok) {
      EXPECT_EQ(code, c.value);
    }
  }
  for (const Case& c : {Case{"reserved", true, 0}, Case{"EPC", true, 1}, Case{"Tid", true, 2},
                        Case{"user", true, 3}, Case{"3", true, 3}, Case{"0x10", true, 16},
                        Case{"usr", false, 0}, Case{"256", false, 0}}) {
    SCOPED_TRACE(c.text);
    int bank = -1;
    EXPECT_EQ(parse_bank(c.text, &bank), c.ok);
    if (c.ok) {
      EXPECT_EQ(bank, c.value);
    }
  }
}

// Each request as the library sends it, and its trace line.
struct Masked {
  const char* name;
  Bytes request;
  std::string line;
};
// Test names and failures show the case's name.
void PrintTo(const Masked& c, std::ostream* out) {
  *out << c.name;
}

class TraceMasks : public ::testing::TestWithParam<Masked> {};

TEST_P(TraceMasks, HidePasswordsAndTheCrcThatWouldGiveThemAway) {
  FrameDescriber describer;
  const Bytes& frame = GetParam().request;
  EXPECT_EQ(describer.describe(3, TraceSent, frame.data(), static_cast<int>(frame.size())),
            GetParam().line);
}

const Bytes kEpc = {0xE2, 0x00};
const Bytes kPassword = {0x12, 0x34, 0x56, 0x78};

Bytes request(std::uint8_t code, std::vector<Bytes> parts) {
  Bytes data;
  for (const Bytes& p : parts) data.insert(data.end(), p.begin(), p.end());
  return test::request(0x00, code, data);
}

INSTANTIATE_TEST_SUITE_P(
    Gen2, TraceMasks,
    ::testing::Values(
        // ENum 1, EPC, bank 3, address 0, count 2, password.
        Masked{"read_by_epc",
               request(gen2::kCmdReadData, {{0x01}, kEpc, {0x03, 0x00, 0x02}, kPassword}),
               "COM3 > 0E 00 02 01 E2 00 03 00 02 ** ** ** ** ** **"},
        // ENum 0xFF: no EPC, the mask after the password.
        Masked{"read_by_mask",
               request(gen2::kCmdReadData,
                       {{0xFF, 0x02, 0x00, 0x02}, kPassword, {0x01, 0x00, 0x20, 0x08, 0x30}}),
               "COM3 > 11 00 02 FF 02 00 02 ** ** ** ** 01 00 20 08 30 ** **"},
        Masked{"ext_read",
               request(gen2::kCmdExtReadData, {{0x01}, kEpc, {0x03, 0x00, 0x00, 0x02}, kPassword}),
               "COM3 > 0F 00 15 01 E2 00 03 00 00 02 ** ** ** ** ** **"},
        // Word count 1, ENum 1, EPC, bank 3, address 0, one word, password.
        Masked{
            "write",
            request(gen2::kCmdWriteData, {{0x01, 0x01}, kEpc, {0x03, 0x00, 0xAB, 0xCD}, kPassword}),
            "COM3 > 10 00 03 01 01 E2 00 03 00 AB CD ** ** ** ** ** **"},
        Masked{"ext_write",
               request(gen2::kCmdExtWriteData,
                       {{0x01, 0x01}, kEpc, {0x03, 0x00, 0x00, 0xAB, 0xCD}, kPassword}),
               "COM3 > 11 00 16 01 01 E2 00 03 00 00 AB CD ** ** ** ** ** **"},
        // New passwords written to the reserved bank are masked as well.
        Masked{"write_reserved",
               request(gen2::kCmdBlockWrite,
                       {{0x02, 0x01}, kEpc, {0x00, 0x02, 0xCA, 0xFE, 0xF0, 0x0D}, kPassword}),
               "COM3 > 12 00 10 02 01 E2 00 00 02 ** ** ** ** ** ** ** ** ** **"},
        Masked{"erase",
               request(gen2::kCmdBlockErase, {{0x01}, kEpc, {0x03, 0x00, 0x02}, kPassword}),
               "COM3 > 0E 00 07 01 E2 00 03 00 02 ** ** ** ** ** **"},
        Masked{"write_epc", request(gen2::kCmdWriteEpc, {{0x01}, kPassword, kEpc}),
               "COM3 > 0B 00 04 01 ** ** ** ** E2 00 ** **"},
        Masked{"inventory_has_none", request(gen2::kCmdInventory, {{0x04, 0x00}}),
               "COM3 > 06 00 01 04 00 " +
                   tools::to_hex(request(gen2::kCmdInventory, {{0x04, 0x00}}).data() + 5, 2)}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

const Bytes kMask = {0x01, 0x00, 0x20, 0x08, 0x30};

// The kill or access password behind ENum and EPC (or in front of the
// mask), behind the lock bytes and the Monza word, or first of all.
INSTANTIATE_TEST_SUITE_P(
    Gen2TagState, TraceMasks,
    ::testing::Values(
        Masked{"kill", request(gen2::kCmdKill, {{0x01}, kEpc, kPassword}),
               "COM3 > 0B 00 05 01 E2 00 ** ** ** ** ** **"},
        Masked{"kill_by_mask", request(gen2::kCmdKill, {{0xFF}, kPassword, kMask}),
               "COM3 > 0E 00 05 FF ** ** ** ** 01 00 20 08 30 ** **"},
        Masked{"lock", request(gen2::kCmdLock, {{0x01}, kEpc, {0x04, 0x02}, kPassword}),
               "COM3 > 0D 00 06 01 E2 00 04 02 ** ** ** ** ** **"},
        Masked{"lock_by_mask", request(gen2::kCmdLock, {{0xFF, 0x04, 0x02}, kPassword, kMask}),
               "COM3 > 10 00 06 FF 04 02 ** ** ** ** 01 00 20 08 30 ** **"},
        Masked{"privacy_by_epc", request(gen2::kCmdSetPrivacyByEpc, {{0x01}, kEpc, kPassword}),
               "COM3 > 0B 00 08 01 E2 00 ** ** ** ** ** **"},
        Masked{"privacy_without_epc", request(gen2::kCmdSetPrivacyWithoutEpc, {kPassword}),
               "COM3 > 08 00 09 ** ** ** ** ** **"},
        Masked{"privacy_reset", request(gen2::kCmdResetPrivacy, {kPassword}),
               "COM3 > 08 00 0A ** ** ** ** ** **"},
        Masked{"eas_configure", request(gen2::kCmdEasConfigure, {{0x01}, kEpc, kPassword, {0x01}}),
               "COM3 > 0C 00 0C 01 E2 00 ** ** ** ** 01 ** **"},
        Masked{"block_lock", request(gen2::kCmdBlockLock, {{0x01}, kEpc, kPassword, {0x03}}),
               "COM3 > 0C 00 0E 01 E2 00 ** ** ** ** 03 ** **"},
        Masked{"monza_get", request(gen2::kCmdGetMonza4QtWork, {{0x01}, kEpc, kPassword}),
               "COM3 > 0B 00 11 01 E2 00 ** ** ** ** ** **"},
        Masked{"monza_set",
               request(gen2::kCmdSetMonza4QtWork, {{0x01}, kEpc, {0x00, 0x40}, kPassword}),
               "COM3 > 0D 00 12 01 E2 00 00 40 ** ** ** ** ** **"},
        Masked{"monza_set_by_mask",
               request(gen2::kCmdSetMonza4QtWork, {{0xFF, 0x00, 0x40}, kPassword, kMask}),
               "COM3 > 10 00 12 FF 00 40 ** ** ** ** 01 00 20 08 30 ** **"},
        // An ENum of 6 with 2 EPC bytes: the password would lie past the end.
        Masked{"kill_cut_short", request(gen2::kCmdKill, {{0x06}, kEpc}),
               "COM3 > 07 00 05 06 E2 00 " +
                   tools::to_hex(request(gen2::kCmdKill, {{0x06}, kEpc}).data() + 6, 2)}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

// SetSeriaNo: the two guard bytes in front of the serial number are a key.
INSTANTIATE_TEST_SUITE_P(
    Configuration, TraceMasks,
    ::testing::Values(
        Masked{"set_serial_number",
               request(config::kCmdSetSerialNumber, {{0x5A, 0xA5}, {0x20, 0x24, 0x00, 0x01}}),
               "COM3 > 0A 00 4B ** ** 20 24 00 01 ** **"},
        Masked{"get_serial_number_has_none", request(config::kCmdGetSerialNumber, {}),
               "COM3 > 04 00 4C " +
                   tools::to_hex(request(config::kCmdGetSerialNumber, {}).data() + 3, 2)}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

TEST(TraceMasksReply, OfAReadOfTheReservedBank) {
  FrameDescriber describer;
  const Bytes read_reserved =
      request(gen2::kCmdReadData, {{0x01}, kEpc, {0x00, 0x00, 0x02}, kPassword});
  const Bytes reply = test::reply(0x00, gen2::kCmdReadData, 0x00, {0x11, 0x11, 0x22, 0x22});
  (void)describer.describe(3, TraceSent, read_reserved.data(),
                           static_cast<int>(read_reserved.size()));
  EXPECT_EQ(describer.describe(3, TraceReceived, reply.data(), static_cast<int>(reply.size())),
            "COM3 < 09 00 02 00 ** ** ** ** ** **");
  // Another port's reply, and a read of the user bank, are shown.
  EXPECT_EQ(describer.describe(1024, TraceReceived, reply.data(), static_cast<int>(reply.size())),
            "TCP1024 < 09 00 02 00 11 11 22 22 " + tools::to_hex(reply.data() + 8, 2));
  const Bytes read_user =
      request(gen2::kCmdReadData, {{0x01}, kEpc, {0x03, 0x00, 0x02}, kPassword});
  (void)describer.describe(3, TraceSent, read_user.data(), static_cast<int>(read_user.size()));
  EXPECT_EQ(describer.describe(3, TraceReceived, reply.data(), static_cast<int>(reply.size())),
            "COM3 < 09 00 02 00 11 11 22 22 " + tools::to_hex(reply.data() + 8, 2));
}

}  // namespace
}  // namespace quorlin::cli

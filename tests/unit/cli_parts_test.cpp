// The quorlin tool's argument forms and the lines of --trace.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/support/library_state.h"
#include "tools/cli/arguments.h"
#include "tools/cli/frame_log.h"
#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Checks the tool's text conversions in both directions: hex strings, baud rates and bank names
// into numbers, and traced frames into printed lines. The parsers report success through their
// return value and hand the result over through a pointer, so a result is compared only where the
// text was accepted. The trace test builds its frames with the test support library and passes
// them to describe_frame.
TEST(CliHex, TakesPrefixesSpacesAndColonsBetweenWholeBytes) {
  struct Case {
    const char* text;
    bool ok;
    Bytes bytes;
  };
  // Separators may stand between whole bytes but not inside one, so "E2 00" passes and "E 2"
  // fails. A prefix may come before each byte, though not twice in a row. Empty text is valid and
  // gives no bytes.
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
  // A known rate becomes its code, as 57600 becomes 5, while a number from 0 to 255 is taken as
  // the code itself. 12345 is neither, so it is refused.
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
  // Names match in upper or lower case. Numbers are not limited to the four named banks: 0x10
  // gives 16, and 256 is the first one refused.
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

// The lines of --trace. The masking itself is the library's (its table is
// in trace_mask_test.cpp); the line only says that it happened.
TEST(TraceLines, NameThePortTheDirectionAndAMaskedFrame) {
  // describe_frame prints the bytes as it gets them. The note about masking comes from the last
  // argument, not from a look at the frame.
  const Bytes kill = test::request(0x00, 0x05, {0x01, 0xE2, 0x00, 0x00, 0x00, 0x00, 0x00});
  const std::string kill_hex = tools::to_hex(kill.data(), kill.size());
  EXPECT_EQ(describe_frame(3, TraceSent, kill.data(), static_cast<int>(kill.size()), true),
            "COM3 > " + kill_hex + " (secrets masked)");
  const Bytes reply = test::reply(0x00, 0x21, 0x00, {0x03});
  // The length argument decides how much is printed: the reply is longer, but three bytes are
  // asked for and three appear.
  EXPECT_EQ(describe_frame(1024, TraceTimedOut, reply.data(), 3, false),
            "TCP1024 < (timed out) " + tools::to_hex(reply.data(), 3));
  // With a length of 0 the line ends after the note, with no hex and no trailing space.
  EXPECT_EQ(describe_frame(300, TraceOverflow, reply.data(), 0, false),
            "USB300 < (outgrew 6000 bytes)");
}

}  // namespace
}  // namespace quorlin::cli

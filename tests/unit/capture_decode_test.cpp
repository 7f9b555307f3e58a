// quorlin decode: the names are the Wireshark dissector's (the two tables
// are compared here), and each packet's summary reads as its Info column.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "frame/crc16.h"
#include "tests/support/library_state.h"
#include "tools/cli/capture_decode.h"
#include "tools/cli/frame_names.h"

namespace quorlin::cli {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The [0xNN] = "name" entries of one table of the dissector.
std::map<int, std::string> lua_table(const std::string& name) {
  // The source root is whatever precedes tests/unit/ in this file's compiled path, so the test
  // needs the source tree in place when it runs.
  const std::string path =
      std::string(__FILE__).substr(0, std::string(__FILE__).rfind("tests/unit/")) +
      "tools/wireshark/quorlin.lua";
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  const std::string lua = text.str();
  const std::size_t start = lua.find("local " + name + " = {");
  // An ASSERT would not compile here, because it returns void from a function that has a result.
  EXPECT_NE(start, std::string::npos) << path;
  // The table ends at the first closing brace that starts a line, so braces inside it must be
  // indented.
  const std::string table = lua.substr(start, lua.find("\n}", start) - start);
  std::map<int, std::string> entries;
  // Matches exactly two uppercase hex digits; an entry written in another way is left out of the
  // map and so of the comparison. A key such as 0x21 is stored as 33.
  const std::regex entry(R"re(\[0x([0-9A-F]{2})\] = "([^"]*)")re");
  for (auto it = std::sregex_iterator(table.begin(), table.end(), entry);
       it != std::sregex_iterator(); ++it) {
    entries[std::stoi((*it)[1].str(), nullptr, 16)] = (*it)[2].str();
  }
  return entries;
}

// Being a map, the result is sorted by code, so the order of rows in the two tables does not
// matter. If a code is repeated, the last name wins, as in lua_table.
std::map<int, std::string> cpp_table(const std::vector<CodeName>& names) {
  std::map<int, std::string> entries;
  for (const CodeName& n : names) entries[n.code] = n.name;
  return entries;
}

TEST(CaptureDecode, NamesAreTheDissectors) {
  const auto commands = lua_table("commands");
  // Guards the comparison against a pattern that matches little or nothing, since two empty maps
  // would compare equal.
  EXPECT_GT(commands.size(), 90u);
  EXPECT_EQ(cpp_table(command_names()), commands);
  EXPECT_EQ(cpp_table(status_names()), lua_table("statuses"));
}

Bytes frames(std::vector<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(CaptureDecode, SummariesReadAsTheDissectorsInfo) {
  const Bytes probe = test::request(0xFF, 0x21, {});
  const Bytes info =
      test::reply(0x00, 0x21, 0x00, {3, 1, 0x0F, 2, 0x3E, 0, 0x1E, 0x0A, 1, 0, 0, 0});
  const Bytes more = test::reply(0x00, 0x01, 0x03, {0x01, 0x01, 0x02, 0xE2, 0x00});
  const Bytes last = test::reply(0x00, 0x01, 0x01, {0x01, 0x00});
  // Flipping the last byte spoils only the CRC, so the summary must still name the command and
  // status and add the bad CRC mark.
  Bytes bad = info;
  bad.back() ^= 0xFF;
  const Bytes active = test::reply(0x00, 0xEE, 0x00, {0x00, 0x07, 0x01, 0x02, 0xE2, 0x00});
  struct Case {
    const char* name;
    Bytes bytes;
    bool request;
    std::string summary;
  };
  // The cases cover requests and replies, several frames in one packet, damaged or truncated
  // input, and codes without a name. An unknown command or status is shown in hex while the other
  // part keeps its name, and a cut frame behind a whole one still counts, giving 2 frames.
  const std::vector<Case> cases = {
      {"request", probe, true, "Reader information request"},
      {"reply", info, false, "Reader information reply, success"},
      {"multi-frame", frames({more, last}), false,
       "2 frames: Inventory (Gen2) reply, more inventory frames follow; Inventory (Gen2) reply, "
       "inventory finished within the scan time"},
      {"bad CRC", bad, false, "Reader information reply, success [bad CRC]"},
      {"cut short", Bytes(info.begin(), info.begin() + 6), false, "incomplete frame"},
      {"behind a whole one", frames({info, Bytes(info.begin(), info.begin() + 3)}), false,
       "2 frames: Reader information reply, success; incomplete frame"},
      {"nothing", {}, false, "nothing received"},
      {"active", active, false, "Active-mode tag report, success"},
      {"unknown", test::reply(0x00, 0x99, 0xFB, {}), false, "Command 0x99 reply, no tag answered"},
      {"unknown status", test::reply(0x00, 0x21, 0x42, {}), false,
       "Reader information reply, status 0x42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode_packet(c.bytes, c.request).summary, c.summary);
  }
}

TEST(CaptureDecode, FieldsOfAnInventoryAndATagError) {
  // After the first data byte comes the record count, 2, then each record behind its length: 2
  // bytes E2 00 and 1 byte AB.
  const Bytes records = test::reply(0x00, 0x01, 0x01, {0x01, 0x02, 0x02, 0xE2, 0x00, 0x01, 0xAB});
  const DecodedPacket inventory = decode_packet(records, false);
  ASSERT_EQ(inventory.frames.size(), 1u);
  EXPECT_EQ(inventory.frames[0]["epcs"], (nlohmann::json{"E200", "AB"}));
  EXPECT_EQ(inventory.frames[0]["crc_ok"], true);
  // A record count past the data stops at the data's end.
  const Bytes short_records = test::reply(0x00, 0x01, 0x01, {0x01, 0x09, 0x02, 0xE2, 0x00, 0x05});
  // The count claims 9 records and the second claims 5 bytes, but the data ends there, so only
  // E200 is listed. The CRC bytes that follow must not be taken for tag data.
  EXPECT_EQ(decode_packet(short_records, false).frames[0]["epcs"], (nlohmann::json{"E200"}));
  // With status 0xFC the data byte is the tag's own error code, which gets a field of its own
  // while the summary words only the status.
  const DecodedPacket error = decode_packet(test::reply(0x00, 0x02, 0xFC, {0x04}), false);
  EXPECT_EQ(error.frames[0]["tag_error"], 4);
  EXPECT_EQ(error.summary, "Read data (Gen2) reply, the tag answered with an error");
}

}  // namespace
}  // namespace quorlin::cli

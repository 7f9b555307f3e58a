// The pcapng blocks as built and as read: layouts by the format's rules, a
// capture cut short read up to its last whole block, hostile files refused
// with a message and never read past their end.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "frame/pcapng.h"

namespace quorlin::pcapng {
namespace {

using Buffer = std::vector<std::uint8_t>;

const Buffer kRequest = {0x04, 0xFF, 0x21, 0x19, 0x95};
const Buffer kReply = {0x05, 0x00, 0x21, 0x00, 0xAA, 0xBB};

void put(Buffer& out, const Buffer& block) {
  out.insert(out.end(), block.begin(), block.end());
}

// A capture of two links: a request, its reply, a receive that timed out,
// and statistics that count three frames lost.
Buffer sample_capture(std::vector<std::size_t>* block_starts = nullptr) {
  Buffer out;
  const auto add = [&](const Buffer& block) {
    if (block_starts != nullptr) block_starts->push_back(out.size());
    put(out, block);
  };
  add(section_header("Quorlin"));
  add(interface_description("COM3", "57600 baud"));
  add(enhanced_packet(0, 1'000'000'123, kRequest, true, ""));
  add(enhanced_packet(0, 1'000'050'000, kReply, false, ""));
  add(interface_description("tcp:127.0.0.1:6000", ""));
  add(enhanced_packet(1, 0x1'0000'0001, {kReply.data(), 3}, false, "receive timed out"));
  add(interface_statistics(0, 1'000'100'000, 3));
  return out;
}

TEST(Pcapng, BlocksFollowTheFormatsLayout) {
  std::vector<std::size_t> starts;
  const Buffer capture = sample_capture(&starts);
  starts.push_back(capture.size());
  for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
    SCOPED_TRACE(i);
    const std::uint8_t* block = capture.data() + starts[i];
    const std::uint32_t total = le32(block + 4);
    EXPECT_EQ(total, starts[i + 1] - starts[i]);
    EXPECT_EQ(total % 4, 0u);
    EXPECT_EQ(le32(block + total - 4), total) << "the trailing length repeats the leading one";
  }
  // The section header: its type, the byte-order magic, version 1.0, an
  // unknown section length.
  EXPECT_EQ(le32(capture.data()), kSectionHeader);
  EXPECT_EQ(le32(capture.data() + 8), kByteOrderMagic);
  EXPECT_EQ(le16(capture.data() + 12), 1u);
  EXPECT_EQ(le16(capture.data() + 14), 0u);
  EXPECT_EQ(le64(capture.data() + 16), UINT64_MAX);
  // The interface: link type 147, snap length 0 (no limit).
  const std::uint8_t* idb = capture.data() + starts[1];
  EXPECT_EQ(le32(idb), kInterfaceDescription);
  EXPECT_EQ(le16(idb + 8), 147u);
  EXPECT_EQ(le32(idb + 12), 0u);
  // The first packet: interface 0, the time in two halves, the lengths, the
  // frame padded to 4 bytes, then epb_flags = outbound.
  const std::uint8_t* epb = capture.data() + starts[2];
  EXPECT_EQ(le32(epb), kEnhancedPacket);
  EXPECT_EQ(le32(epb + 8), 0u);
  EXPECT_EQ((std::uint64_t{le32(epb + 12)} << 32) | le32(epb + 16), 1'000'000'123u);
  EXPECT_EQ(le32(epb + 20), kRequest.size());
  EXPECT_EQ(le32(epb + 24), kRequest.size());
  EXPECT_EQ(Buffer(epb + 28, epb + 33), kRequest);
  EXPECT_EQ(Buffer(epb + 33, epb + 36), Buffer(3, 0)) << "padding";
  EXPECT_EQ(le16(epb + 36), kEpbFlags);
  EXPECT_EQ(le16(epb + 38), 4u);
  EXPECT_EQ(le32(epb + 40), kOutbound);
  EXPECT_EQ(le32(epb + 44), 0u) << "opt_endofopt";
}

TEST(Pcapng, ReadsBackWhatWasWritten) {
  const Buffer bytes = sample_capture();
  const Capture capture = read_capture(bytes);
  EXPECT_EQ(capture.error, "");
  ASSERT_EQ(capture.interfaces.size(), 2u);
  EXPECT_EQ(capture.interfaces[0].name, "COM3");
  EXPECT_EQ(capture.interfaces[0].description, "57600 baud");
  EXPECT_EQ(capture.interfaces[0].link_type, kLinkTypeUser0);
  EXPECT_EQ(capture.interfaces[1].name, "tcp:127.0.0.1:6000");
  ASSERT_EQ(capture.packets.size(), 3u);
  EXPECT_EQ(Buffer(capture.packets[0].frame.begin(), capture.packets[0].frame.end()), kRequest);
  EXPECT_TRUE(capture.packets[0].outbound);
  EXPECT_EQ(capture.packets[0].time_us, 1'000'000'123u);
  EXPECT_EQ(Buffer(capture.packets[1].frame.begin(), capture.packets[1].frame.end()), kReply);
  EXPECT_FALSE(capture.packets[1].outbound);
  EXPECT_EQ(capture.packets[2].interface, 1u);
  EXPECT_EQ(capture.packets[2].time_us, 0x1'0000'0001u);
  EXPECT_EQ(capture.packets[2].comment, "receive timed out");
  EXPECT_TRUE(capture.statistics.present);
  EXPECT_EQ(capture.statistics.dropped, 3u);
}

// Two captures written end to end: each section numbers its own interfaces,
// so the second's packets name the second's links, and a packet may not
// name an interface of a section before its own.
TEST(Pcapng, CapturesEndToEndKeepEachSectionsInterfaces) {
  Buffer bytes = sample_capture();
  put(bytes, section_header("Quorlin"));
  put(bytes, interface_description("usb:0", ""));
  put(bytes, enhanced_packet(0, 2'000'000'000, kRequest, true, ""));
  const Capture capture = read_capture(bytes);
  EXPECT_EQ(capture.error, "");
  ASSERT_EQ(capture.interfaces.size(), 3u);
  ASSERT_EQ(capture.packets.size(), 4u);
  EXPECT_EQ(capture.packets[3].interface, 2u);
  EXPECT_EQ(capture.interfaces[capture.packets[3].interface].name, "usb:0");
  EXPECT_EQ(capture.statistics.dropped, 3u);

  put(bytes, enhanced_packet(1, 2'000'000'001, kRequest, true, ""));
  const Capture beyond = read_capture(bytes);
  EXPECT_EQ(beyond.packets.size(), 4u);
  EXPECT_NE(beyond.error.find("names no interface"), std::string::npos) << beyond.error;
}

// Cut anywhere, the capture gives every whole block before the cut, and
// says it was cut unless the cut falls between blocks.
TEST(Pcapng, ACaptureCutShortIsReadUpToItsLastWholeBlock) {
  std::vector<std::size_t> starts;
  const Buffer whole = sample_capture(&starts);
  for (std::size_t cut = 0; cut < whole.size(); ++cut) {
    SCOPED_TRACE(cut);
    const Buffer part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(cut));
    const Capture capture = read_capture(part);
    std::size_t packets = 0;
    bool at_boundary = false;
    for (std::size_t i = 0; i < starts.size(); ++i) {
      if (starts[i] == cut) at_boundary = true;
      if (i >= 1 && starts[i] < cut) {
        const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : whole.size();
        if (end <= cut && (i == 2 || i == 3 || i == 5)) ++packets;
      }
    }
    EXPECT_EQ(capture.packets.size(), packets);
    EXPECT_EQ(capture.error.empty(), at_boundary) << capture.error;
  }
}

void set32(Buffer& b, std::size_t at, std::uint32_t v) {
  for (std::size_t i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

TEST(Pcapng, HostileFilesAreRefusedWithAMessage) {
  const Buffer good = sample_capture();
  std::vector<std::size_t> starts;
  (void)sample_capture(&starts);
  const std::size_t epb = starts[2];
  struct Case {
    const char* name;
    std::function<void(Buffer&)> damage;
    const char* message;
    std::size_t packets;  // read before the bad block
  };
  const std::vector<Case> cases = {
      {"wrong magic", [](Buffer& b) { set32(b, 0, 0x0A0D0D0B); }, "not a pcapng capture", 0},
      {"big endian", [](Buffer& b) { set32(b, 8, 0x4D3C2B1A); }, "not a little-endian", 0},
      {"huge block", [&](Buffer& b) { set32(b, epb + 4, 0xFFFFFFF0); }, "bad length", 0},
      {"length past the end", [&](Buffer& b) { set32(b, epb + 4, 0x10000); }, "ends inside", 0},
      {"block too short", [&](Buffer& b) { set32(b, epb + 4, 8); }, "bad length", 0},
      {"length not of 4", [&](Buffer& b) { set32(b, epb + 4, 45); }, "bad length", 0},
      {"unequal lengths", [&](Buffer& b) { set32(b, starts[3] - 4, 44); }, "unequal", 0},
      {"packet bigger than its block", [&](Buffer& b) { set32(b, epb + 20, 0x7FFFFFFF); },
       "claims more", 0},
      {"packet of no interface", [&](Buffer& b) { set32(b, starts[3] + 8, 7); }, "names no", 1},
      {"version 2", [](Buffer& b) { b[12] = 2; }, "version", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Buffer bad = good;
    c.damage(bad);
    // Exactly the file's bytes, so any read past them shows under ASan.
    const Capture capture = read_capture(bad);
    EXPECT_NE(capture.error.find(c.message), std::string::npos) << capture.error;
    EXPECT_EQ(capture.packets.size(), c.packets);
  }
}

// An option whose length runs past its block ends the options; the block
// itself is still read.
TEST(Pcapng, AnOptionRunningPastItsBlockEndsTheOptions) {
  Buffer bytes = sample_capture();
  std::vector<std::size_t> starts;
  (void)sample_capture(&starts);
  // The epb_flags option's length of the first packet.
  bytes[starts[2] + 38] = 0xF0;
  const Capture capture = read_capture(bytes);
  EXPECT_EQ(capture.error, "");
  ASSERT_EQ(capture.packets.size(), 3u);
  EXPECT_FALSE(capture.packets[0].outbound) << "no flags read";
}

}  // namespace
}  // namespace quorlin::pcapng

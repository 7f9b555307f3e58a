// Gen2 inventory: request layout, the multi-frame receive and the walk.
#include <gtest/gtest.h>

#include <vector>

#include "api/quorlin.h"
#include "link/module_state.h"
#include "tests/support/library_state.h"
#include "tests/support/sim_peer.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
// SerialPeerTest<kCom> and the default port of inventory() both take this number. The fixture's
// link and the calls made through the helper therefore meet on one port unless a test names
// another.
constexpr int kCom = 2;

unsigned char kMaskAddress[2] = {0x00, 0x20};
// 32 bytes is what the longest mask needs: a bit length of 255 rounds up to 32 bytes. A shorter
// array would be read past its end by the 255-bit case.
unsigned char kMaskData[32] = {0xE2, 0x00, 0x34, 0x12};

// One call's outputs, with the record buffer guarded behind 6000 bytes.
struct Outputs {
  // Sized 64 bytes beyond the 6000 that a call may fill. The 0xCD fill lets guard_intact() tell a
  // written byte from one never touched.
  std::vector<unsigned char> records = std::vector<unsigned char>(6000 + 64, 0xCD);
  // The start values are ones that no test expects as a result of a receive, so an output still at
  // 0xAA or -7 was not written by the call.
  unsigned char first_byte = 0xAA;
  int record_bytes = -7;
  int tag_count = -7;
  Bytes records_taken() const {
    // A negative record_bytes means the call never set it. It is clamped to 0, so the range is
    // empty instead of running backwards.
    return Bytes(records.begin(), records.begin() + std::max(record_bytes, 0));
  }
  bool guard_intact() const {
    // The scan starts at the reported length and not at 6000, so a stray write just behind the
    // last record is caught too. It relies on record_bytes being right.
    for (std::size_t i = static_cast<std::size_t>(std::max(record_bytes, 0)); i < records.size();
         ++i) {
      if (records[i] != 0xCD) return false;
    }
    return true;
  }
};

// The defaults switch off all three optional blocks, which leaves the shortest request, with 0x04
// and 0x00 as its data. The address is a local, so whatever the call writes back to it is dropped.
int inventory(Outputs& out, unsigned char mask_switch = 0, unsigned char mask_bits = 16,
              unsigned char pair_switch = 0, unsigned char triple_switch = 0, int port = kCom) {
  unsigned char address = 0x00;
  return Inventory_G2(&address, 0x04, 0x00, 0x01, kMaskAddress, mask_bits, kMaskData, mask_switch,
                      0x02, 0x06, pair_switch, 0x00, 0x80, 0x0A, triple_switch, out.records.data(),
                      &out.first_byte, &out.record_bytes, &out.tag_count, port);
}

// An inventory frame: antenna byte, tag count, records.
Bytes frame(std::uint8_t status, std::uint8_t count, Bytes records) {
  // For example, frame(3, 1, {0x02, 0xAA, 0xBB}) carries the data 01 01 02 AA BB. The count is
  // taken as given and not worked out from the records, so a test can make the two disagree.
  Bytes data{0x01, count};
  data.insert(data.end(), records.begin(), records.end());
  return test::reply(0x00, 0x01, status, data);
}

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class Gen2Inventory : public test::SerialPeerTest<kCom> {};

TEST_F(Gen2Inventory, RequestBytesForEverySwitchCombination) {
  // Bank 1, the two address bytes, 16 bits (0x10), then the two mask bytes that 16 bits fill.
  const Bytes mask{0x01, 0x00, 0x20, 0x10, 0xE2, 0x00};
  // Each bit of combo turns on one block, so 0 to 7 covers all the mixtures. Combination 5, for
  // instance, expects 04 00, the mask and then 00 80 0A, with no gap where the pair would be.
  for (int combo = 0; combo < 8; ++combo) {
    const bool with_mask = (combo & 1) != 0;
    const bool with_pair = (combo & 2) != 0;
    const bool with_triple = (combo & 4) != 0;
    Bytes data{0x04, 0x00};
    if (with_mask) data.insert(data.end(), mask.begin(), mask.end());
    if (with_pair) data.insert(data.end(), {0x02, 0x06});
    if (with_triple) data.insert(data.end(), {0x00, 0x80, 0x0A});
    Outputs out;
    // A switch byte other than 1 leaves its block out.
    (void)inventory(out, with_mask ? 1 : 2, 16, with_pair ? 1 : 0, with_triple ? 1 : 255);
    // No answer is queued, so the call's result is of no interest here. The request has been
    // written by then, and back() picks the one from this round.
    EXPECT_EQ(link_->writes().back(), test::request(0x00, 0x01, data)) << "combination " << combo;
  }
}

TEST_F(Gen2Inventory, MaskByteCountsFollowTheBitLength) {
  struct Case {
    unsigned char bits;
    std::size_t bytes;
  };
  // The byte count is the bit length divided by 8, rounded up: 8 bits give 1 byte and 9 give 2. At
  // 255 the sum 255 + 7 no longer fits in a byte, so this case fails if the rounding is done in 8
  // bits.
  for (const Case& c :
       {Case{0, 0}, Case{1, 1}, Case{8, 1}, Case{9, 2}, Case{16, 2}, Case{255, 32}}) {
    Outputs out;
    (void)inventory(out, 1, c.bits);
    const Bytes& sent = link_->writes().back();
    // Len leaves itself out. The 10 is address, command and two CRC bytes (4), the two fixed data
    // bytes (2), then bank, address and bit length of the mask (4).
    EXPECT_EQ(sent[0], 10 + c.bytes) << int{c.bits} << " bits";
    // Index 8 follows Len, address, command, two fixed bytes, bank and two mask address bytes.
    EXPECT_EQ(sent[8], c.bits);
  }
}

TEST_F(Gen2Inventory, FastInventoryHasOneFixedForm) {
  unsigned char address = 0x05;
  unsigned char middle = 0x33;
  Outputs out;
  (void)Fast_EPC_Inventory_G2(&address, 0x10, 0x11, 0x12, 0x14, &middle, out.records.data(),
                              &out.record_bytes, &out.tag_count, kCom);
  // The byte passed by pointer is the last of the input arguments, yet it goes out before 0x14.
  // Swapping the two would still give a frame of the right length.
  EXPECT_EQ(link_->writes().back(), test::request(0x05, 0x00, {0x10, 0x11, 0x12, 0x33, 0x14}));
}

TEST_F(Gen2Inventory, FramesAreWalkedAndTheirRecordsConcatenated) {
  // Status 3 announces more frames and status 1 closes the inventory. The counts 1, 2 and 0 add up
  // to the 3 tags, and the 3 and 4 record bytes are joined without the antenna and count bytes in
  // between.
  peer_.add_answer({{5, frame(3, 1, {0x02, 0xAA, 0xBB})},
                    {5, frame(3, 2, {0x01, 0xCC, 0x01, 0xDD})},
                    {5, frame(1, 0, {})}});
  Outputs out;
  EXPECT_EQ(inventory(out), 1);
  EXPECT_EQ(out.tag_count, 3);
  EXPECT_EQ(out.records_taken(), (Bytes{0x02, 0xAA, 0xBB, 0x01, 0xCC, 0x01, 0xDD}));
  EXPECT_EQ(out.first_byte, 0x01);
  EXPECT_TRUE(out.guard_intact());
  // The flag must be down again after the call, or the library would still look busy with an
  // inventory.
  EXPECT_EQ(exchange_state().InventoryWaitFlag, 0);
}

TEST_F(Gen2Inventory, AStrayStatusEndsTheWalk) {
  // The closing status 1 frame lets the receive finish, so the walk is what meets 0xFB. It returns
  // that status, keeps the frame before it, and takes neither the count of 4 nor the frame behind
  // it.
  peer_.add_answer(
      joined({frame(3, 1, {0x01, 0xAA}), frame(0xFB, 4, {0x01, 0xBB}), frame(1, 1, {0x01, 0xCC})}));
  Outputs out;
  EXPECT_EQ(inventory(out), 0xFB);
  EXPECT_EQ(out.tag_count, 1);
  EXPECT_EQ(out.records_taken(), (Bytes{0x01, 0xAA}));
}

TEST_F(Gen2Inventory, OnlyFrameWithStrayStatusGivesNothing) {
  // As the last frame, 0xFB ends the receive as status 1 does: the call returns it instead of
  // ResultCommError. Both totals come back as 0, so they are written even when no frame was taken.
  peer_.add_answer(frame(0xFB, 4, {0x01, 0xBB}));
  Outputs out;
  EXPECT_EQ(inventory(out), 0xFB);
  EXPECT_EQ(out.tag_count, 0);
  EXPECT_EQ(out.record_bytes, 0);
}

TEST_F(Gen2Inventory, FramesTooShortForTheirFieldsGiveNoBytes) {
  // Len 5 (no data), Len 6 (first byte only) and Len 7 (no records).
  peer_.add_answer(joined(
      {test::reply(0, 1, 3), test::reply(0, 1, 3, {0x09}), test::reply(0, 1, 1, {0x08, 0x02})}));
  Outputs out;
  EXPECT_EQ(inventory(out), 1);
  // The byte is overwritten by each frame that has one, so 0x09 from the second frame gives way to
  // 0x08. The tag count is added although no record follows it, which is how 2 tags go with 0
  // bytes.
  EXPECT_EQ(out.first_byte, 0x08);
  EXPECT_EQ(out.tag_count, 2);
  EXPECT_EQ(out.record_bytes, 0);
  EXPECT_TRUE(out.guard_intact());
}

TEST_F(Gen2Inventory, EndRuleWaitsForTheClosingFrame) {
  struct Case {
    const char* name;
    std::vector<fake::Chunk> chunks;
    int result;
  };
  const Bytes last = frame(1, 1, {0x01, 0xEE});
  const Bytes more = frame(3, 1, {0x01, 0xAA});
  // The receive judges the last frame it holds. A status 1 with another frame behind it closes
  // nothing, and neither does one followed by the first two bytes of a frame of Len 8.
  for (const Case& c : {
           Case{"status 3 closes the bytes", {{0, more}}, ResultCommError},
           Case{"status 3 then the last frame", {{0, more}, {3000, last}}, 1},
           Case{"second frame incomplete", {{0, Bytes(last)}, {0, {0x08, 0x00}}}, ResultCommError},
           Case{"status 1 in the middle", {{0, last}, {0, more}}, ResultCommError},
       }) {
    SCOPED_TRACE(c.name);
    // Each case needs a clean library and a newly opened port, so that no bytes or time from the
    // case before count in this one.
    test::reset_library();
    fake::ScriptedPeer peer;
    peer.add_answer(c.chunks);
    test::open_serial(kCom).set_peer(&peer);
    Outputs out;
    EXPECT_EQ(inventory(out), c.result);
  }
}

TEST_F(Gen2Inventory, TimeLimitsOnEachTransport) {
  struct Case {
    const char* name;
    test::LinkKind kind;
    std::vector<fake::Chunk> chunks;
    int result;
    // Bounds on the time the call may take. A failure must not come before the limit has passed,
    // and the upper bound leaves room for the steps in which the transport waits. Zero means no
    // lower bound.
    std::uint64_t min_ms;
    std::uint64_t max_ms;
  };
  const Bytes more = frame(3, 1, {0x01, 0xAA});
  const Bytes last = frame(1, 0, {});
  // InventoryScanTime 10: a started reply may take 2 x 1000 + 5000 ms.
  for (const Case& c : {
           Case{"serial silence", test::LinkKind::kSerial, {}, ResultCommError, 1001, 1600},
           Case{"tcp silence", test::LinkKind::kTcp, {}, ResultCommError, 1501, 2100},
           Case{"usb silence", test::LinkKind::kUsb, {}, ResultCommError, 1001, 1100},
           Case{"serial late byte inside silence",
                test::LinkKind::kSerial,
                {{990, more}, {100, last}},
                1,
                0,
                7000},
           Case{"tcp byte inside tcp silence",
                test::LinkKind::kTcp,
                {{1400, more}, {100, last}},
                1,
                0,
                7000},
           Case{"serial total inside",
                test::LinkKind::kSerial,
                {{0, more}, {6900, last}},
                1,
                6900,
                7000},
           Case{"tcp total inside", test::LinkKind::kTcp, {{0, more}, {6900, last}}, 1, 6900, 7000},
           Case{"usb total inside", test::LinkKind::kUsb, {{0, more}, {6900, last}}, 1, 6900, 7000},
           Case{"serial total outside",
                test::LinkKind::kSerial,
                {{0, more}, {8100, last}},
                ResultCommError,
                7001,
                8000},
           Case{"tcp total outside",
                test::LinkKind::kTcp,
                {{0, more}, {8100, last}},
                ResultCommError,
                7001,
                8100},
           Case{"usb total outside",
                test::LinkKind::kUsb,
                {{0, more}, {8100, last}},
                ResultCommError,
                7001,
                8000},
       }) {
    SCOPED_TRACE(c.name);
    test::reset_library();
    // Set after the reset, which would otherwise be free to undo it. The index must be the port
    // that the call below uses, since the limit is kept per port.
    Module.InventoryScanTime[static_cast<std::size_t>(test::port_of(c.kind))] = 10;
    fake::ScriptedPeer peer;
    peer.add_answer(c.chunks);
    test::open_link(c.kind).set_peer(&peer);
    Outputs out;
    EXPECT_EQ(inventory(out, 0, 16, 0, 0, test::port_of(c.kind)), c.result);
    EXPECT_GE(fake::elapsed_ms(), c.min_ms);
    EXPECT_LE(fake::elapsed_ms(), c.max_ms);
    // The first frame holds one tag and the closing one none. After a timeout the tag that did
    // arrive is not reported.
    EXPECT_EQ(out.tag_count, 0 + (c.result == 1 ? 1 : 0));
    EXPECT_EQ(exchange_state().InventoryWaitFlag, 0);
  }
}

TEST_F(Gen2Inventory, ReceiveFailureWritesOnlyTheTagCount) {
  Outputs out;
  // Port 9 was never opened, so the receive fails before there is a frame to walk. The tag count
  // is zeroed all the same, while the other two outputs keep their start values.
  EXPECT_EQ(inventory(out, 0, 16, 0, 0, 9), ResultPortInvalid);
  EXPECT_EQ(out.tag_count, 0);
  EXPECT_EQ(out.record_bytes, -7);
  EXPECT_EQ(out.first_byte, 0xAA);
}

TEST_F(Gen2Inventory, TwoHundredSimulatedTags) {
  test::SimPeer reader(sim::ReaderConfig{}, sim::TagField::generated(200));
  link_->set_peer(&reader);
  Outputs out;
  EXPECT_EQ(inventory(out), 1);
  EXPECT_EQ(out.tag_count, 200);
  // Each record is a length byte and a 12-byte EPC. The 2600 bytes are far more than a one-byte
  // Len can cover, so the answer has to come in several frames.
  EXPECT_EQ(out.record_bytes, 200 * 13);
  EXPECT_TRUE(out.guard_intact());
}

TEST_F(Gen2Inventory, SingleTagInventory) {
  struct Case {
    const char* name;
    Bytes reply;
    int result;
    int first_byte;
    Bytes data;
    std::uint8_t address;
  };
  // Only status 1 counts as a tag found: its first data byte goes to the int and the rest to the
  // buffer. With status 0 even the address stays 0xFF. Without data the address is still written
  // back, but the other outputs are not.
  for (const Case& c : {
           Case{"status 1",
                test::reply(0x03, 0x0F, 1, {0x01, 0x02, 0xAB, 0xCD}),
                1,
                0x01,
                {0x02, 0xAB, 0xCD},
                0x03},
           Case{"status 0 writes nothing",
                test::reply(0x03, 0x0F, 0, {0x01, 0x02}),
                0,
                -9,
                {},
                0xFF},
           Case{"status 1 without data", test::reply(0x03, 0x0F, 1), 1, -9, {}, 0x03},
       }) {
    SCOPED_TRACE(c.name);
    peer_.add_answer(c.reply, 3);
    unsigned char address = 0xFF;
    Bytes data(8, 0xEE);
    int first = -9;
    EXPECT_EQ(SingleTagInventory_G2(&address, data.data(), nullptr, &first, kCom), c.result);
    EXPECT_EQ(first, c.first_byte);
    EXPECT_EQ(Bytes(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(c.data.size())),
              c.data);
    // The byte behind the expected data still has its fill, so nothing more than the data was
    // copied. With no data expected, this checks the first byte of the buffer.
    EXPECT_EQ(data[c.data.size()], 0xEE);
    EXPECT_EQ(address, c.address);
  }
}

}  // namespace
}  // namespace quorlin

// The simulated reader's ISO 18000-6B tags, through the library on virtual
// time: group select, reads and writes within memory, permanent byte locks,
// and the scenario file's "tags_6b".
#include <gtest/gtest.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <vector>

#include "api/quorlin.h"
#include "tests/support/library_state.h"
#include "tests/support/sim_peer.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
// SetUp opens this port and the calls below pass it, so the two must agree.
constexpr int kCom = 5;
constexpr int kStatusNoTag = 0xFB;
constexpr int kStatusBadRequest = 0xFD;
// These two codes arrive through tag_error alongside result 0xFC; a successful read leaves -1
// there instead.
constexpr int kTagErrorOverrun = 0x03;
constexpr int kTagErrorLocked = 0x04;

// The standard field's 6B tags: 224, 240 and 256 bytes; bytes 8 to 15 of
// the first are 10 to 17, of the second 20 to 27, of the third 30 to 37.
unsigned char kFirst[8] = {0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01};
unsigned char kSecond[8] = {0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02};
// Byte 2 is 02 where the first two tags have 01, so a three-byte prefix select separates this tag
// from them.
unsigned char kThird[8] = {0xE0, 0x04, 0x02, 0x00, 0x00, 0x00, 0x00, 0x03};

// Each test drives the public library calls over a serial link whose other end is a SimPeer
// holding a field of tags. Writes and locks change that field, so they last until the test ends or
// use() puts in another field.
class Iso6BSim : public test::LibraryTest {
 protected:
  void SetUp() override {
    // The base setup runs before the port is opened, and link_ must be set before use()
    // dereferences it.
    test::LibraryTest::SetUp();
    link_ = &test::open_serial(kCom);
    use(sim::TagField::standard());
  }
  void use(sim::TagField field) {
    // Assigning reader_ destroys the previous peer, so the link must get the new pointer before
    // the next library call.
    reader_ = std::make_unique<test::SimPeer>(sim::ReaderConfig{}, std::move(field));
    link_->set_peer(reader_.get());
  }

  // The uids member is cut to 8 * count bytes, in the order the library delivered them; count
  // stays -1 if the call never set it.
  struct Selection {
    int result;
    int count;
    Bytes uids;
  };
  Selection select(unsigned char condition, unsigned char start, unsigned char mask,
                   Bytes compare) {
    // Zero padding lets a case list just the bytes its mask selects, while the call still gets
    // eight: {0x30} becomes 30 followed by seven zeros.
    compare.resize(8);
    unsigned char first = 0;
    int count = -1;
    // 248 bytes hold 31 UIDs of 8 bytes, the most that one reply delivers.
    Bytes tag_data(248);
    const int result = InventoryMultiple_6B(&address_, condition, start, mask, compare.data(),
                                            &first, tag_data.data(), &count, kCom);
    // Clamping keeps a count left at -1 from turning into a huge size; a count of 3 keeps 24
    // bytes.
    tag_data.resize(8 * static_cast<std::size_t>(std::max(count, 0)));
    return {result, count, tag_data};
  }
  int read(unsigned char* uid, unsigned char start, unsigned char count, Bytes* data,
           int* tag_error) {
    // The buffer is exactly as long as the request, so count is also the room the library may
    // fill.
    data->assign(count, 0);
    return ReadData_6B(&address_, uid, start, count, data->data(), tag_error, kCom);
  }
  int write(unsigned char* uid, unsigned char start, Bytes bytes, int* tag_error) {
    unsigned char written = 0;
    return WriteData_6B(&address_, uid, start, bytes.data(),
                        static_cast<unsigned char>(bytes.size()), &written, tag_error, kCom);
  }
  // Returns the call's result code; the lock state itself comes back through state.
  int locked(unsigned char* uid, unsigned char at, unsigned char* state) {
    int tag_error = 0;
    return CheckLock_6B(&address_, uid, at, state, &tag_error, kCom);
  }

  // The library writes the replying reader's address here, so later calls in a test may start from
  // what an earlier one left.
  unsigned char address_ = 0xFF;
  fake::Link* link_ = nullptr;
  std::unique_ptr<test::SimPeer> reader_;
};

// Order matters to the callers, which compare the joined bytes with a whole reply.
Bytes uids(std::initializer_list<const unsigned char*> tags) {
  Bytes all;
  for (const unsigned char* uid : tags) all.insert(all.end(), uid, uid + 8);
  return all;
}

TEST_F(Iso6BSim, GroupSelectConditions) {
  struct Case {
    const char* name;
    unsigned char condition;
    unsigned char start;
    unsigned char mask;
    Bytes compare;
    Bytes picked;
  };
  for (const Case& c : {
           // Mask 0xE0 is 1110 0000, so the first three bytes are compared: E0 04 01 fits the
           // first two tags and fails on byte 2 of the third. With 0xC0 from byte 8, the first
           // tag's 10 11 equals the comparison and so is not greater. Likewise the third tag's 30
           // is not less than 30. Start 217 with mask 0x01 looks at byte 217 + 7 = 224, which
           // rules out the 224-byte tag even for "not equal".
           Case{"equal_uid_prefix", 0, 0, 0xE0, {0xE0, 0x04, 0x01}, uids({kFirst, kSecond})},
           Case{"not_equal", 1, 0, 0xE0, {0xE0, 0x04, 0x01}, uids({kThird})},
           Case{"greater_than_first_data", 2, 8, 0xC0, {0x10, 0x11}, uids({kSecond, kThird})},
           Case{"less_than", 3, 8, 0x80, {0x30}, uids({kFirst, kSecond})},
           // Bit 7 of the mask is the first comparison byte: here only the
           // last is compared, against byte 15.
           Case{"last_byte_only", 0, 8, 0x01, {0, 0, 0, 0, 0, 0, 0, 0x27}, uids({kSecond})},
           Case{"no_mask_equals_all", 0, 0, 0x00, {}, uids({kFirst, kSecond, kThird})},
           // Byte 224 lies beyond the first tag's memory.
           Case{"beyond_memory_never_matches",
                1,
                217,
                0x01,
                {0, 0, 0, 0, 0, 0, 0, 0x55},
                uids({kSecond, kThird})},
       }) {
    SCOPED_TRACE(c.name);
    const Selection s = select(c.condition, c.start, c.mask, c.compare);
    EXPECT_EQ(s.result, 0);
    EXPECT_EQ(s.count, static_cast<int>(c.picked.size() / 8));
    EXPECT_EQ(s.uids, c.picked);
  }
  // Conditions run from 0 to 3, and 4 is refused as a bad request.
  EXPECT_EQ(select(4, 0, 0, {}).result, kStatusBadRequest);
}

TEST_F(Iso6BSim, ASelectiveInventoryGivesAtMost31Uids) {
  sim::TagField field;
  for (int i = 0; i < 40; ++i) {
    field.tags_6b.push_back(
        sim::Tag6B::make({0xE0, 0x04, 0, 0, 0, 0, 0, static_cast<std::uint8_t>(i)}, 224));
  }
  use(std::move(field));
  const Selection s = select(0, 0, 0, {});
  EXPECT_EQ(s.count, 31);
  // The last byte of the 31st UID is 30, so the reply ends with the tag made at i = 30 and the
  // later nine are left out.
  EXPECT_EQ(s.uids[8 * 30 + 7], 30);
}

TEST_F(Iso6BSim, SingleInventoryGivesTheFirstTagOrNoTag) {
  unsigned char first = 0;
  Bytes data(10);
  ASSERT_EQ(InventorySingle_6B(&address_, &first, data.data(), kCom), 0);
  EXPECT_EQ(Bytes(data.begin(), data.begin() + 8), uids({kFirst}));
  // After the eight UID bytes comes the tag's memory from byte 8 on, here 10.
  EXPECT_EQ(data[8], 0x10);
  // An empty field replaces the standard one, so the same call now finds nobody to answer.
  use(sim::TagField{});
  EXPECT_EQ(InventorySingle_6B(&address_, &first, data.data(), kCom), kStatusNoTag);
}

TEST_F(Iso6BSim, ReadsStayWithinMemory) {
  struct Case {
    unsigned char* uid;
    unsigned char start;
    unsigned char count;
    int result;
    int tag_error;
  };
  // Reading 8 bytes from 216 ends at 224, exactly the first tag's size, while 217 would need 225.
  // The third tag has 256 bytes, but a count of 251 is refused as a request, and tag_error keeps
  // its preset 0.
  for (const Case& c : {Case{kFirst, 216, 8, 0, -1}, Case{kFirst, 217, 8, 0xFC, kTagErrorOverrun},
                        Case{kThird, 248, 8, 0, -1}, Case{kThird, 0, 251, kStatusBadRequest, 0}}) {
    // The conversion makes the trace print a number, since an unsigned char would print as a
    // character.
    SCOPED_TRACE(int{c.start});
    Bytes data;
    int tag_error = 0;
    EXPECT_EQ(read(c.uid, c.start, c.count, &data, &tag_error), c.result);
    EXPECT_EQ(tag_error, c.tag_error);
  }
  // No tag in the field has this UID, which gives "no tag" rather than a tag error.
  unsigned char unknown[8] = {};
  Bytes data;
  int tag_error = 0;
  EXPECT_EQ(read(unknown, 0, 1, &data, &tag_error), kStatusNoTag);
}

TEST_F(Iso6BSim, AWriteTouchingALockedByteWritesNothing) {
  int tag_error = 0;
  // Bytes 6 and 7 belong to the UID, locked from the start.
  EXPECT_EQ(write(kFirst, 6, {1, 2, 3, 4}, &tag_error), 0xFC);
  EXPECT_EQ(tag_error, kTagErrorLocked);
  // Bytes 221 to 224 run one past the end of the 224-byte tag.
  EXPECT_EQ(write(kFirst, 221, {1, 2, 3, 4}, &tag_error), 0xFC);
  EXPECT_EQ(tag_error, kTagErrorOverrun);
  Bytes data;
  // Bytes 8 and 9 still hold 10 11: they were free to write, but the locked 6 and 7 stopped the
  // whole write. The read from 220 shows the same for the overrun.
  ASSERT_EQ(read(kFirst, 6, 4, &data, &tag_error), 0);
  EXPECT_EQ(data, (Bytes{0x00, 0x01, 0x10, 0x11}));
  ASSERT_EQ(read(kFirst, 220, 4, &data, &tag_error), 0);
  EXPECT_EQ(data, Bytes(4, 0));
}

TEST_F(Iso6BSim, LocksArePermanentAndPerByte) {
  // The preset is neither 0 nor 1, so a state the call failed to set would not pass for an answer.
  unsigned char state = 0xEE;
  ASSERT_EQ(locked(kSecond, 7, &state), 0);
  EXPECT_EQ(state, 1) << "UID bytes are locked";
  ASSERT_EQ(locked(kSecond, 8, &state), 0);
  EXPECT_EQ(state, 0);
  int tag_error = 0;
  ASSERT_EQ(Lock_6B(&address_, kSecond, 9, &tag_error, kCom), 0);
  ASSERT_EQ(Lock_6B(&address_, kSecond, 9, &tag_error, kCom), 0) << "locking again is no fault";
  // Checking both neighbours shows that locking byte 9 touched no other byte around it.
  for (const unsigned char at : std::initializer_list<unsigned char>{8, 9, 10}) {
    ASSERT_EQ(locked(kSecond, at, &state), 0);
    EXPECT_EQ(state, at == 9 ? 1 : 0) << int{at};
  }
  EXPECT_EQ(write(kSecond, 8, {0xAA}, &tag_error), 0);
  EXPECT_EQ(write(kSecond, 9, {0xAA}, &tag_error), 0xFC);
  // The second tag has 240 bytes, so 239 is its last address and 240 overruns.
  EXPECT_EQ(Lock_6B(&address_, kSecond, 240, &tag_error, kCom), 0xFC);
  EXPECT_EQ(tag_error, kTagErrorOverrun);
  EXPECT_EQ(locked(kSecond, 240, &state), 0xFC);
}

TEST(Iso6BScenario, TagsParseOrAreRefused) {
  const auto parse = [](const char* text) {
    return sim::parse_6b_tags(nlohmann::json::parse(text));
  };
  // The data lands at byte 8, right after the UID, and byte 0 is locked although the list names
  // only 8 and 255.
  const auto tags =
      parse(R"([{"uid": "E004AA0000000001", "size": 256, "data": "0102", "locked": [8, 255]}])");
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0].memory.size(), 256u);
  EXPECT_EQ(tags[0].memory[8], 0x01);
  EXPECT_TRUE(tags[0].locked[0] && tags[0].locked[8] && tags[0].locked[255]);
  EXPECT_FALSE(tags[0].locked[9]);
  EXPECT_EQ(parse(R"([{"uid": "E004AA0000000001"}])")[0].memory.size(), 224u);
  // Each text is valid JSON, so the exception comes from parse_6b_tags. The cases are a UID of
  // seven bytes, sizes just outside 224 to 256, a lock at 224 on a tag of the default 224 bytes,
  // and a UID digit that is not hexadecimal.
  for (const char* bad :
       {R"([{"uid": "E004AA00000000"}])", R"([{"uid": "E004AA0000000001", "size": 223}])",
        R"([{"uid": "E004AA0000000001", "size": 257}])",
        R"([{"uid": "E004AA0000000001", "locked": [224]}])", R"([{"uid": "E004AA000000000X"}])"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(parse(bad), std::exception);
  }
}

}  // namespace
}  // namespace quorlin

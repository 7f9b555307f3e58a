// ISO 18000-6B: request layouts, the write-length limit, and what each
// reply writes to the caller.
#include <gtest/gtest.h>

#include <vector>

#include "api/quorlin.h"
#include "tests/support/library_state.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kCom = 4;
// Output bytes are preset to this value, so one the library left alone can be told from one it
// wrote.
constexpr std::uint8_t kMark = 0xEE;
// The same for int outputs: it differs from the -1, the tag error 0x0B and the 2 that the tests
// expect to be written.
constexpr int kUntouched = 99;

unsigned char kUid[8] = {0xE0, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01};
// Eight different values, so a wrong order or offset in the request shows.
unsigned char kCompare[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7};

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
// This stands above kLayouts because that table copies it while being initialised, and
// namespace-scope objects in a file are initialised in order of definition.
const Bytes kUidBytes(kUid, kUid + 8);
// n bytes counting up from first.
Bytes counting(std::size_t n, std::size_t first = 1) {
  Bytes bytes(n);
  // The cast would wrap past 255, but no call here goes that far: counting(248, 3) ends at 250.
  for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(first + i);
  return bytes;
}

// A test queues a reply with answer(), makes one library call, then checks its outputs; the layout
// tests queue none and look only at what was sent.
class Iso6B : public test::SerialPeerTest<kCom> {
 protected:
  // Replies come from address 0x07, while the tests call with other addresses, so 0x07 in the
  // caller's address proves it was taken from the reply.
  void answer(std::uint8_t code, std::uint8_t status, const Bytes& data = {}) {
    peer_.add_answer(test::reply(0x07, code, status, data), 2);
  }
  // Needs at least one write on the link, since it takes the last one; use nothing_sent() where a
  // call may be refused.
  const Bytes& sent() { return link_->writes().back(); }
  bool nothing_sent() { return link_->writes().empty(); }
};

// One row per request: the call, its command code and its data bytes. The
// arguments differ, so that a swapped pair shows.
struct LayoutCase {
  const char* name;
  // A plain function pointer, which a lambda converts to only if it captures nothing; hence the
  // shared sinks below.
  int (*call)(unsigned char* address, int port);
  std::uint8_t code;
  Bytes data;
};

// These sinks take outputs that no test inspects. The data sink must hold the largest that a
// layout call may fill, the 248 bytes of InventoryMultiple_6B.
unsigned char byte_sink;
int int_sink;
unsigned char data_sink[256];
// 255 bytes cover the largest n that fits an unsigned char, so even a refused length points at
// real memory.
Bytes kWriteBytes = counting(255);

int write_n(unsigned char* a, int port, unsigned char n) {
  return WriteData_6B(a, kUid, 0x12, kWriteBytes.data(), n, &byte_sink, &int_sink, port);
}

// Data bytes are the request's payload after the command code. A write sends start, UID and bytes
// with no separate count, so write_0 still carries 1 + 8 = 9 bytes, whereas a read puts its count
// after the UID.
const LayoutCase kLayouts[] = {
    {"inventory_single",
     [](unsigned char* a, int port) { return InventorySingle_6B(a, &byte_sink, data_sink, port); },
     0x50,
     {}},
    {"inventory_multiple",
     [](unsigned char* a, int port) {
       return InventoryMultiple_6B(a, 0x02, 0x08, 0xF0, kCompare, &byte_sink, data_sink, &int_sink,
                                   port);
     },
     0x51, joined({{0x02, 0x08, 0xF0}, Bytes(kCompare, kCompare + 8)})},
    {"read_start_before_uid_count_after",
     [](unsigned char* a, int port) {
       // The start 0x12 follows the UID in the arguments but goes ahead of it in the frame.
       return ReadData_6B(a, kUid, 0x12, 0x34, data_sink, &int_sink, port);
     },
     0x52, joined({{0x12}, kUidBytes, {0x34}})},
    {"write_0", [](unsigned char* a, int port) { return write_n(a, port, 0); }, 0x53,
     joined({{0x12}, kUidBytes})},
    {"write_1", [](unsigned char* a, int port) { return write_n(a, port, 1); }, 0x53,
     joined({{0x12}, kUidBytes, {0x01}})},
    {"write_242", [](unsigned char* a, int port) { return write_n(a, port, 242); }, 0x53,
     joined({{0x12}, kUidBytes, counting(242)})},
    {"check_lock_is_0x54",
     [](unsigned char* a, int port) {
       return CheckLock_6B(a, kUid, 0x21, &byte_sink, &int_sink, port);
     },
     0x54, joined({{0x21}, kUidBytes})},
    {"lock_is_0x55",
     [](unsigned char* a, int port) { return Lock_6B(a, kUid, 0x21, &int_sink, port); }, 0x55,
     joined({{0x21}, kUidBytes})},
};

TEST_F(Iso6B, RequestLayouts) {
  for (const LayoutCase& c : kLayouts) {
    SCOPED_TRACE(c.name);
    // Set again for each case because the call takes the address by pointer and may change it.
    unsigned char address = 0x03;
    (void)c.call(&address, kCom);
    EXPECT_EQ(sent(), test::request(0x03, c.code, c.data));
  }
}

TEST_F(Iso6B, TheLongestWriteFillsAWholeFrame) {
  unsigned char address = 0;
  (void)write_n(&address, kCom, 242);
  // The payload is 1 + 8 + 242 = 251 bytes, and 5 more make the frame 256. Its first byte counts
  // the 255 that follow, the most one byte can say.
  EXPECT_EQ(sent().size(), 256u);
  EXPECT_EQ(sent()[0], 255);
}

TEST_F(Iso6B, WritesTooLongForOneFrameAreRefusedUnsent) {
  // 243 is the first length that no longer fits and 255 the largest the parameter can express.
  for (const unsigned char n : std::initializer_list<unsigned char>{243, 255}) {
    SCOPED_TRACE(int{n});
    unsigned char address = 0x03;
    unsigned char written = kMark;
    int tag_error = kUntouched;
    EXPECT_EQ(WriteData_6B(&address, kUid, 0, kWriteBytes.data(), n, &written, &tag_error, kCom),
              ResultParameterError);
    // The refusal comes before anything reaches the port, and the address, written and tag_error
    // outputs keep their presets.
    EXPECT_TRUE(nothing_sent());
    EXPECT_EQ(address, 0x03);
    EXPECT_EQ(written, kMark);
    EXPECT_EQ(tag_error, kUntouched);
  }
}

// The four UID-addressed commands, each with its outputs preset to kMark
// and handed back in order after the call.
struct UidCommand {
  const char* name;
  std::uint8_t code;
  // When false, the address is written back only for Status 0; CheckLock_6B is the one command
  // here that behaves so.
  bool writes_back_whatever_status;
  Bytes outputs_on_success;  // after a Status 0 reply carrying 01 02 03 04
  int (*run)(unsigned char* address, int* tag_error, Bytes* outputs);
};

const UidCommand kUidCommands[] = {
    {"read",
     0x52,
     true,
     {1, 2, 3, 4, kMark},
     [](unsigned char* a, int* tag_error, Bytes* out) {
       // The guard is the fifth byte: it must still be kMark after a successful read of four.
       out->assign(5, kMark);  // four bytes asked for, and a guard
       return ReadData_6B(a, kUid, 0, 4, out->data(), tag_error, kCom);
     }},
    {"write",
     0x53,
     true,
     {3},
     [](unsigned char* a, int* tag_error, Bytes* out) {
       // On success this becomes 3, the number of bytes handed to the call.
       out->assign(1, kMark);
       return WriteData_6B(a, kUid, 0, kWriteBytes.data(), 3, out->data(), tag_error, kCom);
     }},
    {"lock",
     0x55,
     true,
     {},
     [](unsigned char* a, int* tag_error, Bytes* out) {
       // Locking has no output besides tag_error, so success and failure both expect an empty
       // list.
       out->clear();
       return Lock_6B(a, kUid, 9, tag_error, kCom);
     }},
    {"check_lock",
     0x54,
     false,
     {0x01},
     [](unsigned char* a, int* tag_error, Bytes* out) {
       // On success this takes the first reply byte, 01, and the other three are ignored.
       out->assign(1, kMark);
       return CheckLock_6B(a, kUid, 9, out->data(), tag_error, kCom);
     }},
};

TEST_F(Iso6B, UidCommandOutcomes) {
  struct StatusCase {
    const char* name;
    std::uint8_t status;
    Bytes data;
    int tag_error;
  };
  // Status 0 sets tag_error to -1 even though the reply has data. Only 0xFC turns the first data
  // byte into a tag error, and without that byte tag_error is left alone; under 0x05 the same 0x0B
  // is ignored.
  for (const StatusCase& s :
       {StatusCase{"status_0", 0x00, {1, 2, 3, 4}, -1}, StatusCase{"tag_error", 0xFC, {0x0B}, 0x0B},
        StatusCase{"tag_error_without_code", 0xFC, {}, kUntouched},
        StatusCase{"other_status", 0x05, {0x0B}, kUntouched}}) {
    for (const UidCommand& c : kUidCommands) {
      SCOPED_TRACE(std::string(c.name) + " " + s.name);
      // One reply is queued for each call, with the command's own code, as a reply to another
      // command is rejected.
      answer(c.code, s.status, s.data);
      unsigned char address = 0xFF;
      int tag_error = kUntouched;
      Bytes outputs;
      EXPECT_EQ(c.run(&address, &tag_error, &outputs), s.status);
      EXPECT_EQ(tag_error, s.tag_error);
      const bool success = s.status == 0;
      EXPECT_EQ(address, success || c.writes_back_whatever_status ? 0x07 : 0xFF);
      // On failure the expected size is whatever run() set up, so every output byte must still be
      // kMark.
      EXPECT_EQ(outputs, success ? c.outputs_on_success : Bytes(outputs.size(), kMark));
    }
  }
}

TEST_F(Iso6B, CheckLockWithoutDataKeepsTheLockState) {
  // A success without data still sets the address and tag_error; only the lock state has nothing
  // to take its value from.
  answer(0x54, 0x00);
  unsigned char address = 0xFF;
  unsigned char state = kMark;
  int tag_error = kUntouched;
  EXPECT_EQ(CheckLock_6B(&address, kUid, 9, &state, &tag_error, kCom), 0);
  EXPECT_EQ(state, kMark);
  EXPECT_EQ(tag_error, -1);
  EXPECT_EQ(address, 0x07);
}

TEST_F(Iso6B, ReadCopiesAtMostTheCountAndOnlyWhatTheReplyCarries) {
  struct Case {
    const char* name;
    std::uint8_t count;
    Bytes reply_data;
    Bytes data;  // the 8-byte buffer afterwards
  };
  // The number copied is the smaller of the count and what the reply carries: 4 asked and 2
  // carried gives 2, and 4 asked and 6 carried gives 4.
  for (const Case& c : {
           Case{"as_asked", 4, {1, 2, 3, 4}, {1, 2, 3, 4, kMark, kMark, kMark, kMark}},
           Case{"shorter", 4, {1, 2}, {1, 2, kMark, kMark, kMark, kMark, kMark, kMark}},
           Case{"longer", 4, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, kMark, kMark, kMark, kMark}},
           Case{"none_carried", 4, {}, Bytes(8, kMark)},
           Case{"none_asked", 0, {1, 2}, Bytes(8, kMark)},
       }) {
    SCOPED_TRACE(c.name);
    answer(0x52, 0x00, c.reply_data);
    unsigned char address = 0xFF;
    // Eight bytes leave room beyond the longest reply of six, so copying too much would show as a
    // changed mark instead of running off the buffer.
    Bytes data(8, kMark);
    int tag_error = kUntouched;
    EXPECT_EQ(ReadData_6B(&address, kUid, 0, c.count, data.data(), &tag_error, kCom), 0);
    EXPECT_EQ(data, c.data);
    EXPECT_EQ(tag_error, -1);
  }
}

TEST_F(Iso6B, ReadOfNoBytesMayPassNoBuffer) {
  answer(0x52, 0x00, {1, 2});
  unsigned char address = 0xFF;
  int tag_error = kUntouched;
  // A null buffer is allowed with count 0 even when the reply carries data, because nothing is
  // copied.
  EXPECT_EQ(ReadData_6B(&address, kUid, 0, 0, nullptr, &tag_error, kCom), 0);
}

TEST_F(Iso6B, AReplyToAnotherCommandWritesNothing) {
  // Code 0x54 answers a lock check, but the call below sends 0x55, so the reply is rejected before
  // its address or status is used.
  answer(0x54, 0x00, {0x01});
  unsigned char address = 0xFF;
  int tag_error = kUntouched;
  EXPECT_EQ(Lock_6B(&address, kUid, 9, &tag_error, kCom), ResultCommandMismatch);
  EXPECT_EQ(address, 0xFF);
  EXPECT_EQ(tag_error, kUntouched);
}

// Both inventories fill what the reply carries, whatever its Status.
struct InventoryCase {
  // Both calls put reply byte 0 in their 1-byte output. The single inventory copies up to ten
  // bytes from byte 1 on, while the multiple one puts byte 1 in its int and the rest, from byte 2
  // on, in the tag data.
  const char* name;
  std::uint8_t status;
  Bytes reply_data;
  // InventorySingle_6B: its 1-byte output, then the 10 bytes and a guard.
  Bytes single;
  // InventoryMultiple_6B: its 1-byte output, its int, and the tag data it
  // wrote (the rest of its 248 bytes and a guard keep kMark).
  std::uint8_t first;
  int second;
  Bytes tag_data;
};

// Twelve bytes: the 1-byte output, the ten data bytes and the guard.
const Bytes kNothing(12, kMark);

// The replies grow through each boundary. Three bytes 01 02 03 give the multiple inventory 01, 2
// and {03}. Eleven exactly fill the single inventory's 1 + 10 outputs. With 250 it stops at
// eleven, while the multiple one gets 250 - 2 = 248 tag bytes, 3 to 250.
const InventoryCase kInventoryCases[] = {
    {"status_only", 0x00, {}, kNothing, kMark, kUntouched, {}},
    {"status_only_nonzero", 0xFB, {}, kNothing, kMark, kUntouched, {}},
    {"one_data_byte", 0x00, {0x01}, joined({{0x01}, Bytes(11, kMark)}), 0x01, kUntouched, {}},
    {"two_data_bytes", 0x00, {0x01, 0x02}, joined({{0x01, 0x02}, Bytes(10, kMark)}), 0x01, 2, {}},
    {"three_data_bytes_under_a_tag_error",
     0xFC,
     {0x01, 0x02, 0x03},
     joined({{0x01, 0x02, 0x03}, Bytes(9, kMark)}),
     0x01,
     2,
     {0x03}},
    {"eleven_data_bytes", 0x00, counting(11), joined({counting(11), {kMark}}), 0x01, 2,
     counting(9, 3)},
    {"a_whole_frame", 0x00, counting(250), joined({counting(11), {kMark}}), 0x01, 2,
     counting(248, 3)},
};

TEST_F(Iso6B, InventorySingleOutputs) {
  for (const InventoryCase& c : kInventoryCases) {
    SCOPED_TRACE(c.name);
    answer(0x50, c.status, c.reply_data);
    unsigned char address = 0xFF;
    Bytes out(12, kMark);
    // Both outputs lie side by side in one vector, so a single comparison covers them and the
    // guard at index 11.
    EXPECT_EQ(InventorySingle_6B(&address, &out[0], &out[1], kCom), c.status);
    EXPECT_EQ(address, 0x07);
    EXPECT_EQ(out, c.single);
  }
}

TEST_F(Iso6B, InventoryMultipleOutputs) {
  for (const InventoryCase& c : kInventoryCases) {
    SCOPED_TRACE(c.name);
    answer(0x51, c.status, c.reply_data);
    unsigned char address = 0xFF;
    unsigned char first = kMark;
    int second = kUntouched;
    // One byte more than the 248 the call may fill, so the last serves as guard for a whole-frame
    // reply.
    Bytes tag_data(249, kMark);
    EXPECT_EQ(
        InventoryMultiple_6B(&address, 0, 0, 0, kCompare, &first, tag_data.data(), &second, kCom),
        c.status);
    EXPECT_EQ(address, 0x07);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
    Bytes expected = c.tag_data;
    // Padding with kMark turns the short list into the full buffer expected, so bytes past the
    // reply's data must be untouched.
    expected.resize(249, kMark);
    EXPECT_EQ(tag_data, expected);
  }
}

}  // namespace
}  // namespace quorlin

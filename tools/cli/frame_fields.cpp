/*
 * Decodes a frame's data by walking a Cursor from front to back, with a switch on the command code
 * choosing the fields. A field that is taken becomes a member of the caller's JSON object and
 * shortens the data left, so the order of the calls is the wire layout. Commands that share a
 * layout share a helper, and a command with no case adds nothing. Names such as "info.power" are
 * flat keys with a dot in them, not nested objects.
 */
#include "tools/cli/frame_fields.h"

#include <cstddef>
#include <string>

#include "tools/common/hex.h"

namespace quorlin::cli {
namespace {

using Bytes = std::span<const std::uint8_t>;

constexpr std::uint8_t kTagErrorStatus = 0xFC;
// Inventory Status values 1 to 4 carry records.
constexpr std::uint8_t kLastRecordStatus = 4;
// ENum 0xFF names the tag by a mask at the end of the request, not an EPC.
constexpr std::uint8_t kByMask = 0xFF;
constexpr std::size_t kPasswordSize = 4;
// For the two-byte password of command 0x4B; the tag commands carry four bytes.
constexpr std::size_t kGuardSize = 2;
constexpr std::size_t kSerialSize = 4;
constexpr std::size_t kUidSize = 8;
constexpr std::size_t kCompareSize = 8;
constexpr std::size_t kWordSize = 2;

std::string hex_of(Bytes bytes) {
  return tools::to_hex(bytes.data(), bytes.size(), "");
}

// Takes fields off the front of a frame's data; a field the data do not
// hold in full is not taken, and neither is any after it. What is left is
// in the frame's "data", which holds all of it.
class Cursor {
 public:
  // out is held by reference and must outlive the cursor; a null value becomes an object when the
  // first field is stored.
  Cursor(Bytes data, nlohmann::json& out) : data_(data), out_(out) {}

  // A one-byte field; its value, or -1 when the data have ended.
  int byte(const char* name) {
    if (data_.empty()) return -1;
    // Widened to int so that a real 0xFF (255) stays distinct from -1.
    const int value = data_[0];
    out_[name] = value;
    data_ = data_.subspan(1);
    return value;
  }
  // A big-endian field of size bytes as a number.
  void number(const char* name, std::size_t size) {
    if (data_.size() < size) return;
    unsigned value = 0;
    // High byte first: 01 2C gives 300. The callers pass a size of 1 or 2, well within an
    // unsigned.
    for (std::size_t i = 0; i < size; ++i) value = (value << 8) | data_[i];
    out_[name] = value;
    data_ = data_.subspan(size);
  }
  // A field of size bytes as hex, or under name as one more of an array.
  bool bytes(const char* name, std::size_t size, bool repeated = false) {
    // A size of zero writes no member, so an empty field is absent rather than an empty string.
    if (size == 0 || data_.size() < size) return false;
    const std::string text = hex_of(data_.first(size));
    if (repeated) {
      // A missing member starts out null, and push_back turns null into an array.
      out_[name].push_back(text);
    } else {
      out_[name] = text;
    }
    data_ = data_.subspan(size);
    return true;
  }
  void rest(const char* name) { (void)bytes(name, data_.size()); }

 private:
  Bytes data_;
  nlohmann::json& out_;
};

void tag_name(Cursor& c) {
  const int words = c.byte("enum");
  // The count is in words: 6 means 12 EPC bytes.
  if (words >= 0 && words != kByMask)
    (void)c.bytes("epc", kWordSize * static_cast<std::size_t>(words));
}

void memory_request(Cursor& c, std::size_t address_size, bool write) {
  int count = 0;
  // A write puts its word count first and its data after the address; a read puts the count after
  // the address. Both use the name "words".
  if (write) count = c.byte("words");
  tag_name(c);
  (void)c.byte("bank");
  c.number("word_address", address_size);
  if (write) {
    (void)c.bytes("memory", kWordSize * static_cast<std::size_t>(count < 0 ? 0 : count));
  } else {
    (void)c.byte("words");
  }
  (void)c.bytes("password", kPasswordSize);
}

void password_request(Cursor& c, int settings_before) {
  tag_name(c);
  for (int i = 0; i < settings_before; ++i) (void)c.bytes("setting", 1, true);
  (void)c.bytes("password", kPasswordSize);
}

void uid_request(Cursor& c) {
  (void)c.byte("byte_address");
  (void)c.bytes("uid", kUidSize);
}

// Inventory records: the antenna, the count, then each EPC behind its
// length byte.
void inventory_reply(Cursor& c, nlohmann::json& out) {
  (void)c.byte("antenna");
  // This is -1 when the data have ended, which skips the loop and leaves "epcs" an empty array.
  const int count = c.byte("tags");
  out["epcs"] = nlohmann::json::array();
  for (int i = 0; i < count; ++i) {
    const int length = c.byte("epc_length");
    if (length < 0 || !c.bytes("epcs", static_cast<std::size_t>(length), true)) break;
  }
}

}  // namespace

void request_fields(std::uint8_t command, Bytes data, nlohmann::json& out) {
  Cursor c(data, out);
  switch (command) {
    case 0x02:
    // Block erase has the read layout: a word count but no memory data.
    case 0x07:
      return memory_request(c, 1, false);
    case 0x15:
      return memory_request(c, 2, false);
    case 0x03:
    case 0x10:
      return memory_request(c, 1, true);
    case 0x16:
      return memory_request(c, 2, true);
    case 0x04: {
      // The password stands between the count and the EPC here, so tag_name does not fit; the
      // count is taken as a length even at 0xFF.
      const int words = c.byte("enum");
      (void)c.bytes("password", kPasswordSize);
      if (words >= 0) (void)c.bytes("epc", kWordSize * static_cast<std::size_t>(words));
      return;
    }
    case 0x05:
    case 0x08:
    case 0x0C:
    case 0x0E:
    case 0x11:
      return password_request(c, 0);
    case 0x06:
    case 0x12:
      return password_request(c, 2);
    case 0x09:
    case 0x0A:
      (void)c.bytes("password", kPasswordSize);
      return;
    case 0x4B:
      (void)c.bytes("password", kGuardSize);
      (void)c.bytes("serial", kSerialSize);
      return;
    case 0x51:
      (void)c.byte("condition");
      (void)c.byte("byte_address");
      (void)c.byte("byte_mask");
      (void)c.bytes("compare", kCompareSize);
      return;
    case 0x52:
      uid_request(c);
      (void)c.byte("byte_count");
      return;
    case 0x53:
      uid_request(c);
      return c.rest("memory");
    case 0x54:
    case 0x55:
      uid_request(c);
      return;
    case 0x22:
      (void)c.byte("info.max_frequency");
      (void)c.byte("info.min_frequency");
      return;
    case 0x24:
      (void)c.byte("new_address");
      return;
    case 0x25:
      (void)c.byte("info.scan_time");
      return;
    case 0x28:
      (void)c.byte("baud");
      return;
    case 0x2F:
      (void)c.byte("info.power");
      return;
    default:
      return;
  }
}

void reply_fields(std::uint8_t command, std::uint8_t status, Bytes data, nlohmann::json& out) {
  Cursor c(data, out);
  // Tested before the range check below, which would turn 0xFC away.
  if (status == kTagErrorStatus) {
    (void)c.byte("tag_error");
    return;
  }
  if (status > kLastRecordStatus) return;
  switch (command) {
    case 0x00:
    case 0x01:
    case 0x18:
      return inventory_reply(c, out);
    case 0x0F: {
      (void)c.byte("antenna");
      const int length = c.byte("epc_length");
      if (length >= 0) (void)c.bytes("epc", static_cast<std::size_t>(length));
      return;
    }
    case 0x02:
    case 0x15:
    case 0x52:
      return c.rest("memory");
    case 0x21:
      c.number("info.version", 2);
      (void)c.byte("info.type");
      (void)c.byte("info.protocols");
      (void)c.byte("info.max_frequency");
      (void)c.byte("info.min_frequency");
      (void)c.byte("info.power");
      (void)c.byte("info.scan_time");
      (void)c.byte("antenna");
      // Bytes past the known fields, if there are any, are kept together as hex.
      return c.rest("setting");
    case 0x36:
      return c.rest("setting");
    case 0x4C:
      return c.rest("serial");
    case 0x50:
      (void)c.byte("first_byte");
      return c.rest("tag_data");
    case 0x51: {
      (void)c.byte("first_byte");
      // With a count of zero "uids" is absent, unlike "epcs" in inventory_reply.
      const int count = c.byte("tags");
      for (int i = 0; i < count; ++i) {
        if (!c.bytes("uids", kUidSize, true)) break;
      }
      return;
    }
    default:
      return;
  }
}

}  // namespace quorlin::cli

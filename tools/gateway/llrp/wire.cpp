/*
 * Turns big-endian wire fields into values and back. On the reading side, take() makes the first
 * failure stick, so a caller can chain reads and test once at the end. On the writing side
 * everything is appended to one buffer: a begin call leaves a zero length and returns its offset,
 * and the matching end call writes the real length there. Inner parameters must be closed before
 * whatever encloses them, because each length runs to the buffer's current end.
 */
#include "tools/gateway/llrp/wire.h"

#include <limits>

#include "tools/gateway/llrp/constants.h"

namespace quorlin::llrp {

bool WireReader::take(std::size_t count, Bytes& taken) {
  // at_ never passes the size, so the subtraction cannot wrap, whereas at_ + count could for a
  // huge count. On failure neither the position nor the output changes.
  if (!ok_ || count > bytes_.size() - at_) {
    ok_ = false;
    return false;
  }
  taken = bytes_.subspan(at_, count);
  at_ += count;
  return true;
}

bool WireReader::u8(std::uint8_t& value) {
  Bytes b;
  if (!take(1, b)) return false;
  value = b[0];
  return true;
}

bool WireReader::u16(std::uint16_t& value) {
  Bytes b;
  if (!take(2, b)) return false;
  value = static_cast<std::uint16_t>((b[0] << 8) | b[1]);
  return true;
}

bool WireReader::u32(std::uint32_t& value) {
  Bytes b;
  if (!take(4, b)) return false;
  value =
      (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
  return true;
}

// With only 4 to 7 bytes left the high half is consumed before the failure, but value stays as it
// was.
bool WireReader::u64(std::uint64_t& value) {
  std::uint32_t high = 0;
  std::uint32_t low = 0;
  if (!u32(high) || !u32(low)) return false;
  value = (std::uint64_t{high} << 32) | low;
  return true;
}

bool WireReader::bytes(std::size_t count, Bytes& value) {
  return take(count, value);
}

bool WireReader::counted_bytes(Bytes& value) {
  std::uint16_t count = 0;
  return u16(count) && take(count, value);
}

bool WireReader::counted_words(std::vector<std::uint16_t>& value) {
  std::uint16_t count = 0;
  if (!u16(count)) return false;
  // Check the whole length first, so a hostile count allocates nothing.
  if (std::size_t{count} * 2 > bytes_.size() - at_) {
    // This check bypasses take(), so it has to mark the reader as failed itself.
    ok_ = false;
    return false;
  }
  value.resize(count);
  for (auto& word : value) u16(word);
  return ok_;
}

bool WireReader::bit_array(std::uint16_t& bit_count, Bytes& value) {
  // Rounds up to whole bytes: 12 bits take (12 + 7) / 8 = 2 bytes, and 0 bits take none.
  return u16(bit_count) && take((std::size_t{bit_count} + 7) / 8, value);
}

void WireWriter::put_at(std::size_t at, std::uint32_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i) {
    out_[at + i] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
  }
}

void WireWriter::u16(std::uint16_t value) {
  u8(static_cast<std::uint8_t>(value >> 8));
  u8(static_cast<std::uint8_t>(value));
}

void WireWriter::u32(std::uint32_t value) {
  u16(static_cast<std::uint16_t>(value >> 16));
  u16(static_cast<std::uint16_t>(value));
}

void WireWriter::u64(std::uint64_t value) {
  u32(static_cast<std::uint32_t>(value >> 32));
  u32(static_cast<std::uint32_t>(value));
}

void WireWriter::counted_bytes(Bytes value) {
  u16(static_cast<std::uint16_t>(value.size()));
  bytes(value);
}

void WireWriter::counted_text(std::string_view text) {
  const auto* data = reinterpret_cast<const std::uint8_t*>(text.data());
  counted_bytes(Bytes(data, text.size()));
}

void WireWriter::counted_words(std::span<const std::uint16_t> words) {
  u16(static_cast<std::uint16_t>(words.size()));
  for (auto word : words) u16(word);
}

void WireWriter::bit_array(std::uint16_t bit_count, Bytes value) {
  u16(bit_count);
  // The byte count follows bit_count, not value: 12 bits with one byte given write that byte and a
  // zero, and surplus bytes are left out.
  const std::size_t count = (std::size_t{bit_count} + 7) / 8;
  for (std::size_t i = 0; i < count; ++i) u8(i < value.size() ? value[i] : 0);
}

std::size_t WireWriter::begin_message(std::uint16_t type, std::uint32_t id) {
  // The mark is an offset and not a pointer, since the buffer may move as it grows.
  const std::size_t mark = out_.size();
  u16(static_cast<std::uint16_t>((kVersion << 10) | (type & 0x3FFu)));
  u32(0);
  u32(id);
  return mark;
}

void WireWriter::end_message(std::size_t mark) {
  // The length sits after the 16-bit version and type and counts the header, so an empty message
  // closes with 10.
  put_at(mark + 2, static_cast<std::uint32_t>(out_.size() - mark), 4);
}

std::size_t WireWriter::begin_parameter(std::uint16_t type) {
  const std::size_t mark = out_.size();
  u16(type & 0x3FFu);
  u16(0);
  return mark;
}

void WireWriter::end_parameter(std::size_t mark) {
  // Includes the parameter's own 4-byte header, so an empty parameter closes with 4.
  const std::size_t length = out_.size() - mark;
  // A parameter longer than its 16-bit length can say is a fault of ours:
  // the writers keep reports well below it.
  put_at(
      mark + 2,
      static_cast<std::uint32_t>(length > std::numeric_limits<std::uint16_t>::max() ? 0 : length),
      2);
}

}  // namespace quorlin::llrp

// Big-endian fields in and out of LLRP messages. The reader never reads
// past its bytes: a read that would fails, and so does every read after it.
// The writer nests TLV parameters and messages and fills in their lengths
// when they close.
#ifndef QUORLIN_TOOLS_GATEWAY_LLRP_WIRE_H_
#define QUORLIN_TOOLS_GATEWAY_LLRP_WIRE_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace quorlin::llrp {

using Bytes = std::span<const std::uint8_t>;

class WireReader {
 public:
  explicit WireReader(Bytes bytes) : bytes_(bytes) {}

  bool u8(std::uint8_t& value);
  bool u16(std::uint16_t& value);
  bool u32(std::uint32_t& value);
  bool u64(std::uint64_t& value);
  bool bytes(std::size_t count, Bytes& value);
  // A 16-bit count of bytes and the bytes (u8v, utf8v).
  bool counted_bytes(Bytes& value);
  // A 16-bit count of words and the words (u16v).
  bool counted_words(std::vector<std::uint16_t>& value);
  // A 16-bit count of bits and the bytes that hold them.
  bool bit_array(std::uint16_t& bit_count, Bytes& value);

  bool ok() const { return ok_; }
  Bytes rest() const { return bytes_.subspan(at_); }

 private:
  bool take(std::size_t count, Bytes& taken);

  Bytes bytes_;
  std::size_t at_ = 0;
  bool ok_ = true;
};

class WireWriter {
 public:
  void u8(std::uint8_t value) { out_.push_back(value); }
  void u16(std::uint16_t value);
  void u32(std::uint32_t value);
  void u64(std::uint64_t value);
  void bytes(Bytes value) { out_.insert(out_.end(), value.begin(), value.end()); }
  void counted_bytes(Bytes value);
  void counted_text(std::string_view text);
  void counted_words(std::span<const std::uint16_t> words);
  void bit_array(std::uint16_t bit_count, Bytes value);

  // Opens a message or a TLV parameter; close it with the mark it gives.
  std::size_t begin_message(std::uint16_t type, std::uint32_t id);
  void end_message(std::size_t mark);
  std::size_t begin_parameter(std::uint16_t type);
  void end_parameter(std::size_t mark);
  // The first byte of a TV parameter; its value follows.
  void tv(std::uint16_t type) { u8(static_cast<std::uint8_t>(0x80u | (type & 0x7Fu))); }

  const std::vector<std::uint8_t>& bytes() const { return out_; }
  std::vector<std::uint8_t> take() { return std::move(out_); }

 private:
  void put_at(std::size_t at, std::uint32_t value, std::size_t width);

  std::vector<std::uint8_t> out_;
};

}  // namespace quorlin::llrp

#endif  // QUORLIN_TOOLS_GATEWAY_LLRP_WIRE_H_

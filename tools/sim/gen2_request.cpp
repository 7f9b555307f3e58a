/*
 * Decodes request bytes into fields and builds the short answers that the Gen2 commands return.
 * Running out of data is remembered rather than reported at once, so callers read every field
 * first and check good or done before acting on the values.
 */
#include "tools/sim/gen2_request.h"

#include "frame/status.h"

namespace quorlin::sim {

std::uint8_t RequestReader::byte() {
  return ok(1) ? data_[at_++] : 0;
}

Bytes RequestReader::bytes(std::size_t n) {
  if (!ok(n)) return {};
  Bytes out(data_.begin() + static_cast<std::ptrdiff_t>(at_),
            data_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
  at_ += n;
  return out;
}

std::uint16_t RequestReader::word_address(std::size_t size) {
  if (size == 1) return byte();
  // Read in its own statement because the operands of | have no fixed evaluation order, and the
  // high byte must be consumed first.
  const std::uint8_t high = byte();
  return static_cast<std::uint16_t>(high << 8 | byte());
}

std::uint32_t RequestReader::be32() {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = v << 8 | byte();
  return v;
}

std::optional<Mask> RequestReader::mask() {
  Mask m{};
  m.bank = byte();
  m.bit_address = word_address(2);
  m.bit_length = byte();
  // Rounds the bit length up to whole bytes: 12 bits take 2 bytes.
  m.bits = bytes((std::size_t{m.bit_length} + 7) / 8);
  return good_ ? std::optional<Mask>(m) : std::nullopt;
}

bool RequestReader::ok(std::size_t n) {
  // A failure is never cleared, so later reads also give zeros or empty data, even if they would
  // fit.
  if (at_ + n > data_.size()) good_ = false;
  return good_;
}

std::vector<Answer> one(std::uint8_t status, Bytes data) {
  return {{status, std::move(data)}};
}

std::vector<Answer> tag_error(std::uint8_t code) {
  return one(frame::kStatusTagError, {code});
}

std::vector<Answer> refused_or(std::optional<std::uint8_t> refusal, Bytes data) {
  return refusal ? tag_error(*refusal) : one(0, std::move(data));
}

bool answers(const Tag& tag) {
  return !tag.in_privacy;
}

TagName read_tag_name(RequestReader& request) {
  TagName name{request.byte(), {}};
  if (name.epc_words != gen2::kMaskTarget) name.epc = request.bytes(2u * name.epc_words);
  return name;
}

bool parse_inventory_request(const Bytes& data, std::optional<Mask>* mask) {
  if (data.size() < 2) return false;
  const std::size_t rest = data.size() - 2;
  const auto tail_ok = [](std::size_t n) { return n == 0 || n == 2 || n == 3 || n == 5; };
  if (rest >= 4) {
    // The mask starts at data[2], which puts its length byte at data[5]. With 8 bytes after the
    // parameters and a length of 16 bits, the mask takes 6 and leaves a pair. If the sizes do not
    // add up, the bytes are tried as a pair and triple without a mask.
    const std::size_t mask_size = 4 + (std::size_t{data[5]} + 7) / 8;
    if (mask_size <= rest && tail_ok(rest - mask_size)) {
      RequestReader r(data);
      r.bytes(2);
      *mask = r.mask();
      return true;
    }
  }
  return tail_ok(rest);
}

}  // namespace quorlin::sim

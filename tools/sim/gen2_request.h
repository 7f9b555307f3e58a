// What the simulated reader's Gen2 commands share: reading request fields,
// one-frame answers, and finding the tag that a request names.
#ifndef QUORLIN_TOOLS_SIM_GEN2_REQUEST_H_
#define QUORLIN_TOOLS_SIM_GEN2_REQUEST_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "gen2/command_codes.h"
#include "tools/sim/reader_model.h"
#include "tools/sim/tag_field.h"

namespace quorlin::sim {

// Reads request fields in order; a request cut short marks it bad.
class RequestReader {
 public:
  explicit RequestReader(const Bytes& data) : data_(data) {}
  std::uint8_t byte();
  Bytes bytes(std::size_t n);
  // One byte, or two high byte first.
  std::uint16_t word_address(std::size_t size);
  std::uint32_t be32();
  // Bank, two start-address bytes (high first), length in bits, mask bytes.
  std::optional<Mask> mask();
  std::size_t left() const { return data_.size() - at_; }
  bool good() const { return good_; }
  // Every field read and none missing.
  bool done() const { return good_ && left() == 0; }

 private:
  bool ok(std::size_t n);
  const Bytes& data_;
  std::size_t at_ = 0;
  bool good_ = true;
};

std::vector<Answer> one(std::uint8_t status, Bytes data = {});
std::vector<Answer> tag_error(std::uint8_t code);
// A tag error, or Status 0 with data when there is none.
std::vector<Answer> refused_or(std::optional<std::uint8_t> refusal, Bytes data = {});

// The tags that answer: those not in privacy.
bool answers(const Tag& tag);

// How a tag-addressed request names its tag: ENum and, unless it is 0xFF,
// the EPC.
struct TagName {
  std::uint8_t epc_words;
  Bytes epc;
};
TagName read_tag_name(RequestReader& request);

// The tag a request names: in the mask form the mask closes the request.
// Status 0xFD when the request does not parse or has bytes left over, 0xFB
// when no answering tag matches; otherwise act(tag)'s answer.
template <typename Act>
std::vector<Answer> with_named_tag(TagField& field, RequestReader& request, const TagName& name,
                                   Act act) {
  std::optional<Mask> mask;
  if (name.epc_words == gen2::kMaskTarget) mask = request.mask();
  if (!request.done()) return one(kStatusBadRequest);
  for (Tag& tag : field.tags) {
    if (!answers(tag)) continue;
    if (mask ? mask->matches(tag) : tag.epc() == name.epc) return act(tag);
  }
  return one(kStatusNoTag);
}

// The inventory request: two parameter bytes, then a mask, a pair and a
// triple, each optional; the mask is told apart by its own length byte.
// False when the data cannot be such a request.
bool parse_inventory_request(const Bytes& data, std::optional<Mask>* mask);

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_GEN2_REQUEST_H_

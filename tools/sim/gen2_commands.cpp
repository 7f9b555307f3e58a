/*
 * Answers requests that list the tags of a simulated field or read, erase and write their memory.
 * Each handler parses the request, picks among the tags that are not in privacy, and turns a
 * refusal into a tag error answer. Erases and bank writes share one checked path, modify, while an
 * EPC write goes through the tag's own setter. The handlers share one object that holds just a
 * reference to the field, so a change made by one request is seen by the next.
 */
#include "tools/sim/gen2_commands.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "gen2/command_codes.h"
#include "tools/sim/reader_settings.h"
#include "tools/sim/tag_access.h"

namespace quorlin::sim {
namespace {

using gen2::kCmdBlockErase;
using gen2::kCmdBlockWrite;
using gen2::kCmdExtReadData;
using gen2::kCmdExtWriteData;
using gen2::kCmdFastInventory;
using gen2::kCmdInventory;
using gen2::kCmdReadData;
using gen2::kCmdSingleTagInventory;
using gen2::kCmdWriteData;
using gen2::kCmdWriteEpc;

using gen2::kStatusLastFrame;
using gen2::kStatusMoreFrames;
// Records per frame: a reply carries at most 250 data bytes, two of them
// the antenna and count bytes.
constexpr std::size_t kMaxRecordBytes = 248;

class Gen2 {
 public:
  explicit Gen2(TagField& field) : field_(field) {}

  std::vector<Answer> inventory(const Request& request, bool fast) {
    std::optional<Mask> mask;
    // Fast inventory skips parsing, so its request data is ignored and no mask applies. Otherwise
    // mask stays empty when the request carries none, and then every answering tag is listed.
    if (!fast && !parse_inventory_request(request.data, &mask)) return one(kStatusBadRequest);
    std::vector<Answer> frames;
    Bytes records;
    std::uint8_t count = 0;
    for (const Tag& tag : field_.tags) {
      if (!answers(tag) || (mask && !mask->matches(tag))) continue;
      const Bytes record = inventory_record(tag.epc());
      // Records are never split across frames: one that does not fit closes the current frame and
      // starts the next. With 14-byte records, 17 fill 238 bytes and the 18th would make 252, so
      // it opens a new frame.
      if (records.size() + record.size() > kMaxRecordBytes) {
        frames.push_back(frame(kStatusMoreFrames, count, records));
        records.clear();
        count = 0;
      }
      records.insert(records.end(), record.begin(), record.end());
      ++count;
    }
    // Sent even when nothing matched, with a count of 0, so the answer always ends in a last
    // frame. An empty field is therefore not kStatusNoTag here, unlike in single_tag.
    frames.push_back(frame(kStatusLastFrame, count, records));
    return frames;
  }

  std::vector<Answer> single_tag() {
    const auto tag = std::find_if(field_.tags.begin(), field_.tags.end(), answers);
    if (tag == field_.tags.end()) return one(kStatusNoTag);
    Bytes data{kReplyAntenna};
    const Bytes record = inventory_record(tag->epc());
    data.insert(data.end(), record.begin(), record.end());
    return one(kStatusLastFrame, data);
  }

  // Reads and erases: ENum, EPC, bank, address, count, password, mask.
  std::vector<Answer> read(const Request& request, std::size_t address_size, bool erase) {
    // Fields must be taken in request order. A short request yields zeros instead of stopping, and
    // with_named_tag rejects it before the lambda can use them.
    RequestReader f(request.data);
    const TagName name = read_tag_name(f);
    const std::uint8_t bank = f.byte();
    const std::uint16_t address = f.word_address(address_size);
    const std::uint8_t words = f.byte();
    const std::uint32_t password = f.be32();
    return with_named_tag(field_, f, name, [&](Tag& tag) {
      // A count of 0 erases nothing, while for a read it means the rest of the bank.
      if (erase) return modify(tag, bank, address, Bytes(2u * words, 0), password);
      return read_words(tag, bank, address, words, password);
    });
  }

  // Writes: count, ENum, EPC, bank, address, data, password, mask.
  std::vector<Answer> write(const Request& request, std::size_t address_size) {
    RequestReader f(request.data);
    // The count leads the request because it sizes the data field further on: 3 words mean 6
    // bytes.
    const std::uint8_t words = f.byte();
    const TagName name = read_tag_name(f);
    const std::uint8_t bank = f.byte();
    const std::uint16_t address = f.word_address(address_size);
    const Bytes data = f.bytes(2u * words);
    const std::uint32_t password = f.be32();
    return with_named_tag(field_, f, name,
                          [&](Tag& tag) { return modify(tag, bank, address, data, password); });
  }

  // The first answering tag takes the new EPC.
  std::vector<Answer> write_epc(const Request& request) {
    RequestReader f(request.data);
    const std::uint8_t epc_words = f.byte();
    const std::uint32_t password = f.be32();
    const Bytes epc = f.bytes(2u * epc_words);
    // This command names no tag, so it does not pass through with_named_tag and must check for
    // missing or surplus bytes itself.
    if (!f.done()) return one(kStatusBadRequest);
    const auto tag = std::find_if(field_.tags.begin(), field_.tags.end(), answers);
    if (tag == field_.tags.end()) return one(kStatusNoTag);
    // The PC word in front of the EPC is part of the write, so both must be writable: a 6-word EPC
    // is checked as 7 words from word 1.
    const std::size_t pc_and_epc_words = 1 + epc.size() / 2;
    if (auto refused = refuse_write(*tag, kEpcBank, 1, pc_and_epc_words, password)) {
      return tag_error(*refused);
    }
    tag->set_epc(epc);
    return one(0);
  }

 private:
  static Answer frame(std::uint8_t status, std::uint8_t count, const Bytes& records) {
    Bytes data{kReplyAntenna, count};
    data.insert(data.end(), records.begin(), records.end());
    return {status, data};
  }

  static std::vector<Answer> read_words(const Tag& tag, std::uint8_t bank, std::uint16_t address,
                                        std::uint8_t words, std::uint32_t password) {
    if (bank >= kBankCount) return tag_error(kTagErrorOverrun);
    const Bytes& memory = tag.banks[bank];
    const std::size_t from = 2u * address;
    // A count of 0 reads to the end of the bank: in a 64-byte bank, word address 4 gives from = 8
    // and size = 56. An address past the end must not reach the subtraction, which would wrap; it
    // gets size 0 and fails the next check.
    const std::size_t size =
        words == 0 && from <= memory.size() ? memory.size() - from : 2u * words;
    if (from + size > memory.size()) return tag_error(kTagErrorOverrun);
    // Passes the resolved length, not the requested count, so that a read to the end is checked
    // over all the words it returns.
    if (auto refused = refuse_read(tag, bank, address, size / 2, password)) {
      return tag_error(*refused);
    }
    return one(0, Bytes(memory.begin() + static_cast<std::ptrdiff_t>(from),
                        memory.begin() + static_cast<std::ptrdiff_t>(from + size)));
  }

  static std::vector<Answer> modify(Tag& tag, std::uint8_t bank, std::uint16_t address,
                                    const Bytes& data, std::uint32_t password) {
    if (bank >= kBankCount) return tag_error(kTagErrorOverrun);
    // The password is checked before the range, so a request wrong in both reports the password.
    // read_words checks the range first.
    if (auto refused = refuse_password(tag, password)) return tag_error(*refused);
    Bytes& memory = tag.banks[bank];
    const std::size_t from = 2u * address;
    if (from + data.size() > memory.size()) return tag_error(kTagErrorOverrun);
    // Every refusal comes before the copy, so a refused write leaves the bank unchanged.
    if (auto refused = refuse_write(tag, bank, address, data.size() / 2, password)) {
      return tag_error(*refused);
    }
    std::copy(data.begin(), data.end(), memory.begin() + static_cast<std::ptrdiff_t>(from));
    return one(0);
  }

  TagField& field_;
};

}  // namespace

void install_gen2(ReaderModel& model, TagField& field) {
  // Each handler holds a copy of this pointer, which keeps the object alive after this function
  // returns.
  auto gen2 = std::make_shared<Gen2>(field);
  model.set_handler(kCmdInventory, [gen2](const Request& r) { return gen2->inventory(r, false); });
  model.set_handler(kCmdFastInventory,
                    [gen2](const Request& r) { return gen2->inventory(r, true); });
  model.set_handler(kCmdSingleTagInventory, [gen2](const Request&) { return gen2->single_tag(); });
  // The number is the width of the word address in bytes, 2 for the extended commands; the flag
  // turns the read into an erase.
  model.set_handler(kCmdReadData, [gen2](const Request& r) { return gen2->read(r, 1, false); });
  model.set_handler(kCmdExtReadData, [gen2](const Request& r) { return gen2->read(r, 2, false); });
  model.set_handler(kCmdBlockErase, [gen2](const Request& r) { return gen2->read(r, 1, true); });
  model.set_handler(kCmdWriteData, [gen2](const Request& r) { return gen2->write(r, 1); });
  model.set_handler(kCmdBlockWrite, [gen2](const Request& r) { return gen2->write(r, 1); });
  model.set_handler(kCmdExtWriteData, [gen2](const Request& r) { return gen2->write(r, 2); });
  model.set_handler(kCmdWriteEpc, [gen2](const Request& r) { return gen2->write_epc(r); });
  install_gen2_tag_state(model, field);
  install_gen2_buffer(model, field);
}

}  // namespace quorlin::sim

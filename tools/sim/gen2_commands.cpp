#include "tools/sim/gen2_commands.h"

#include "gen2/command_codes.h"
#include "gen2/tag_command.h"
#include "protocol/result_codes.h"

#include <algorithm>
#include <memory>
#include <optional>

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
using quorlin::kMaskTarget;
using quorlin::StatusTagError;
constexpr std::uint8_t kAntenna = 0x01;
// Records per frame: a reply carries at most 250 data bytes, two of them
// the antenna and count bytes.
constexpr std::size_t kMaxRecordBytes = 248;

// Reads request fields in order; a request cut short marks it bad.
class Fields {
 public:
  explicit Fields(const Bytes& data) : data_(data) {}
  std::uint8_t byte() { return ok(1) ? data_[at_++] : 0; }
  Bytes bytes(std::size_t n) {
    if (!ok(n)) return {};
    Bytes out(data_.begin() + static_cast<std::ptrdiff_t>(at_),
              data_.begin() + static_cast<std::ptrdiff_t>(at_ + n));
    at_ += n;
    return out;
  }
  std::uint16_t word_address(std::size_t size) {
    return size == 1 ? byte() : static_cast<std::uint16_t>(byte() << 8 | byte());
  }
  std::uint32_t be32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | byte();
    return v;
  }
  std::optional<Mask> mask() {
    Mask m{byte(), static_cast<std::uint16_t>(byte() << 8 | byte()), byte(), {}};
    m.bits = bytes((std::size_t{m.bit_length} + 7) / 8);
    return good_ ? std::optional<Mask>(m) : std::nullopt;
  }
  std::size_t left() const { return data_.size() - at_; }
  bool good() const { return good_; }

 private:
  bool ok(std::size_t n) {
    if (at_ + n > data_.size()) good_ = false;
    return good_;
  }
  const Bytes& data_;
  std::size_t at_ = 0;
  bool good_ = true;
};

std::vector<Answer> one(std::uint8_t status, Bytes data = {}) {
  return {{status, std::move(data)}};
}
std::vector<Answer> tag_error(std::uint8_t code) {
  return one(StatusTagError, {code});
}

class Gen2 {
 public:
  explicit Gen2(TagField& field) : field_(field) {}

  std::vector<Answer> inventory(const Request& request, bool fast) {
    std::optional<Mask> mask;
    if (!fast && !parse_inventory_mask(request.data, &mask)) return one(kStatusBadRequest);
    std::vector<Answer> frames;
    Bytes records;
    std::uint8_t count = 0;
    for (const Tag& tag : field_.tags) {
      if (mask && !mask->matches(tag)) continue;
      const Bytes epc = tag.epc();
      if (records.size() + 1 + epc.size() > kMaxRecordBytes) {
        frames.push_back(frame(kStatusMoreFrames, count, records));
        records.clear();
        count = 0;
      }
      records.push_back(static_cast<std::uint8_t>(epc.size()));
      records.insert(records.end(), epc.begin(), epc.end());
      ++count;
    }
    frames.push_back(frame(kStatusLastFrame, count, records));
    return frames;
  }

  std::vector<Answer> single_tag() {
    if (field_.tags.empty()) return one(kStatusNoTag);
    const Bytes epc = field_.tags.front().epc();
    Bytes data{kAntenna, static_cast<std::uint8_t>(epc.size())};
    data.insert(data.end(), epc.begin(), epc.end());
    return one(kStatusLastFrame, data);
  }

  // Reads and erases: ENum, EPC, bank, address, count, password, mask.
  std::vector<Answer> read(const Request& request, std::size_t address_size, bool erase) {
    Fields f(request.data);
    const std::uint8_t epc_words = f.byte();
    const Bytes epc = epc_words == kMaskTarget ? Bytes{} : f.bytes(2u * epc_words);
    const std::uint8_t bank = f.byte();
    const std::uint16_t address = f.word_address(address_size);
    const std::uint8_t words = f.byte();
    const std::uint32_t password = f.be32();
    return access(f, epc_words, epc, [&](Tag& tag) {
      if (erase) return modify(tag, bank, address, Bytes(2u * words, 0), password);
      return read_words(tag, bank, address, words, password);
    });
  }

  // Writes: count, ENum, EPC, bank, address, data, password, mask.
  std::vector<Answer> write(const Request& request, std::size_t address_size) {
    Fields f(request.data);
    const std::uint8_t words = f.byte();
    const std::uint8_t epc_words = f.byte();
    const Bytes epc = epc_words == kMaskTarget ? Bytes{} : f.bytes(2u * epc_words);
    const std::uint8_t bank = f.byte();
    const std::uint16_t address = f.word_address(address_size);
    const Bytes data = f.bytes(2u * words);
    const std::uint32_t password = f.be32();
    return access(f, epc_words, epc,
                  [&](Tag& tag) { return modify(tag, bank, address, data, password); });
  }

  std::vector<Answer> write_epc(const Request& request) {
    Fields f(request.data);
    const std::uint8_t epc_words = f.byte();
    const std::uint32_t password = f.be32();
    const Bytes epc = f.bytes(2u * epc_words);
    if (!f.good() || f.left() != 0) return one(kStatusBadRequest);
    if (field_.tags.empty()) return one(kStatusNoTag);
    Tag& tag = field_.tags.front();
    if (auto refused = refuse_write(tag, kEpcBank, password)) return *refused;
    tag.set_epc(epc);
    return one(0);
  }

 private:
  static Answer frame(std::uint8_t status, std::uint8_t count, const Bytes& records) {
    Bytes data{kAntenna, count};
    data.insert(data.end(), records.begin(), records.end());
    return {status, data};
  }

  // Two parameter bytes, then a mask, a pair and a triple, each optional;
  // the mask is told apart by its own length byte.
  static bool parse_inventory_mask(const Bytes& data, std::optional<Mask>* mask) {
    if (data.size() < 2) return false;
    const std::size_t rest = data.size() - 2;
    const auto tail_ok = [](std::size_t n) { return n == 0 || n == 2 || n == 3 || n == 5; };
    if (rest >= 4) {
      const std::size_t mask_size = 4 + (std::size_t{data[5]} + 7) / 8;
      if (mask_size <= rest && tail_ok(rest - mask_size)) {
        Fields f(data);
        f.bytes(2);
        *mask = f.mask();
        return true;
      }
    }
    return tail_ok(rest);
  }

  template <typename Act>
  std::vector<Answer> access(Fields& f, std::uint8_t epc_words, const Bytes& epc, Act act) {
    std::optional<Mask> mask;
    if (epc_words == kMaskTarget) mask = f.mask();
    if (!f.good() || f.left() != 0) return one(kStatusBadRequest);
    for (Tag& tag : field_.tags) {
      if (mask ? mask->matches(tag) : tag.epc() == epc) return act(tag);
    }
    return one(kStatusNoTag);
  }

  static bool password_ok(const Tag& tag, std::uint32_t password) {
    return password == 0 || password == tag.access_password();
  }

  static std::optional<std::vector<Answer>> refuse_write(const Tag& tag, std::uint8_t bank,
                                                         std::uint32_t password) {
    if (bank >= kBankCount) return tag_error(kTagErrorOverrun);
    if (!password_ok(tag, password)) return tag_error(kTagErrorLocked);
    const Lock lock = tag.locks[bank];
    if (lock == Lock::kPermalocked) return tag_error(kTagErrorLocked);
    if (lock == Lock::kLocked && password != tag.access_password())
      return tag_error(kTagErrorLocked);
    return std::nullopt;
  }

  static std::vector<Answer> read_words(const Tag& tag, std::uint8_t bank, std::uint16_t address,
                                        std::uint8_t words, std::uint32_t password) {
    if (bank >= kBankCount) return tag_error(kTagErrorOverrun);
    if (!password_ok(tag, password)) return tag_error(kTagErrorLocked);
    if (bank == kReserved && tag.locks[bank] != Lock::kUnlocked &&
        password != tag.access_password()) {
      return tag_error(kTagErrorLocked);
    }
    const Bytes& memory = tag.banks[bank];
    const std::size_t from = 2u * address;
    const std::size_t size =
        words == 0 && from <= memory.size() ? memory.size() - from : 2u * words;
    if (from + size > memory.size()) return tag_error(kTagErrorOverrun);
    return one(0, Bytes(memory.begin() + static_cast<std::ptrdiff_t>(from),
                        memory.begin() + static_cast<std::ptrdiff_t>(from + size)));
  }

  static std::vector<Answer> modify(Tag& tag, std::uint8_t bank, std::uint16_t address,
                                    const Bytes& data, std::uint32_t password) {
    if (auto refused = refuse_write(tag, bank, password)) return *refused;
    Bytes& memory = tag.banks[bank];
    const std::size_t from = 2u * address;
    if (from + data.size() > memory.size()) return tag_error(kTagErrorOverrun);
    std::copy(data.begin(), data.end(), memory.begin() + static_cast<std::ptrdiff_t>(from));
    return one(0);
  }

  TagField& field_;
};

}  // namespace

void install_gen2(ReaderModel& model, TagField& field) {
  auto gen2 = std::make_shared<Gen2>(field);
  model.set_handler(kCmdInventory, [gen2](const Request& r) { return gen2->inventory(r, false); });
  model.set_handler(kCmdFastInventory,
                    [gen2](const Request& r) { return gen2->inventory(r, true); });
  model.set_handler(kCmdSingleTagInventory, [gen2](const Request&) { return gen2->single_tag(); });
  model.set_handler(kCmdReadData, [gen2](const Request& r) { return gen2->read(r, 1, false); });
  model.set_handler(kCmdExtReadData, [gen2](const Request& r) { return gen2->read(r, 2, false); });
  model.set_handler(kCmdBlockErase, [gen2](const Request& r) { return gen2->read(r, 1, true); });
  model.set_handler(kCmdWriteData, [gen2](const Request& r) { return gen2->write(r, 1); });
  model.set_handler(kCmdBlockWrite, [gen2](const Request& r) { return gen2->write(r, 1); });
  model.set_handler(kCmdExtWriteData, [gen2](const Request& r) { return gen2->write(r, 2); });
  model.set_handler(kCmdWriteEpc, [gen2](const Request& r) { return gen2->write_epc(r); });
}

}  // namespace quorlin::sim

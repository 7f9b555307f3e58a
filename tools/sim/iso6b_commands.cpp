#include "tools/sim/iso6b_commands.h"

#include <algorithm>
#include <memory>

#include "frame/layout.h"
#include "frame/status.h"
#include "iso6b/command_codes.h"
#include "tools/sim/reader_settings.h"

namespace quorlin::sim {
namespace {

using iso6b::kCompareDataSize;
using iso6b::kUidSize;

// A single inventory gives the tag's first ten bytes: its UID and two more.
constexpr std::size_t kSingleTagBytes = 10;
// A selective inventory gives as many UIDs as one reply holds.
constexpr std::size_t kMaxUids = iso6b::kMaxMultipleTagData / kUidSize;
// CheckLock's answer byte.
constexpr std::uint8_t kUnlocked = 0;
constexpr std::uint8_t kLocked = 1;

// The group select conditions, as this reader reads the condition byte.
enum Condition : std::uint8_t { kEqual = 0, kNotEqual = 1, kGreater = 2, kLess = 3 };

// Request data of the UID-addressed commands: address, UID, tail.
constexpr std::size_t kUidAt = iso6b::kMemoryAddressSize;
constexpr std::size_t kTailAt = kUidAt + kUidSize;
// The selective inventory's request: condition, start, mask, 8 bytes.
constexpr std::size_t kSelectSize = 3 + kCompareDataSize;

std::vector<Answer> one(std::uint8_t status, Bytes data = {}) {
  return {{status, std::move(data)}};
}
std::vector<Answer> tag_error(std::uint8_t code) {
  return one(frame::kStatusTagError, {code});
}

// The tag memory bytes a group select compares, those whose mask bit is
// set (bit 7 for the first), beside the wanted ones; false when a masked
// byte lies beyond the tag's memory.
bool masked_bytes(const Tag6B& tag, std::size_t start, std::uint8_t mask, const std::uint8_t* data,
                  Bytes* have, Bytes* want) {
  for (std::size_t i = 0; i < kCompareDataSize; ++i) {
    if (((mask >> (kCompareDataSize - 1 - i)) & 1) == 0) continue;
    if (start + i >= tag.memory.size()) return false;
    have->push_back(tag.memory[start + i]);
    want->push_back(data[i]);
  }
  return true;
}

// Greater and less compare the masked bytes as one number, first byte
// highest.
bool selected(const Tag6B& tag, const Bytes& request) {
  Bytes have;
  Bytes want;
  if (!masked_bytes(tag, request[1], request[2], request.data() + 3, &have, &want)) return false;
  switch (request[0]) {
    case kEqual:
      return have == want;
    case kNotEqual:
      return have != want;
    case kGreater:
      return have > want;
    default:
      return have < want;
  }
}

class Iso6B {
 public:
  explicit Iso6B(TagField& field) : field_(field) {}

  std::vector<Answer> inventory_single(const Request& request) {
    if (!request.data.empty()) return one(kStatusBadRequest);
    if (tags().empty()) return one(kStatusNoTag);
    const Bytes& memory = tags().front().memory;
    Bytes data{kReplyAntenna};
    data.insert(data.end(), memory.begin(), memory.begin() + kSingleTagBytes);
    return one(frame::kStatusOk, data);
  }

  std::vector<Answer> inventory_multiple(const Request& request) {
    if (request.data.size() != kSelectSize || request.data[0] > kLess) {
      return one(kStatusBadRequest);
    }
    Bytes uids;
    std::uint8_t count = 0;
    for (const Tag6B& tag : tags()) {
      if (count == kMaxUids || !selected(tag, request.data)) continue;
      const Bytes uid = tag.uid();
      uids.insert(uids.end(), uid.begin(), uid.end());
      ++count;
    }
    Bytes data{kReplyAntenna, count};
    data.insert(data.end(), uids.begin(), uids.end());
    return one(frame::kStatusOk, data);
  }

  std::vector<Answer> read(const Request& request) {
    if (request.data.size() != kTailAt + 1) return one(kStatusBadRequest);
    const std::size_t count = request.data[kTailAt];
    if (count > frame::kMaxReplyData) return one(kStatusBadRequest);
    return on_tag(request, count, [&](Tag6B& tag, std::size_t from) {
      return one(frame::kStatusOk,
                 Bytes(tag.memory.begin() + static_cast<std::ptrdiff_t>(from),
                       tag.memory.begin() + static_cast<std::ptrdiff_t>(from + count)));
    });
  }

  // Nothing is written unless every byte can be.
  std::vector<Answer> write(const Request& request) {
    if (request.data.size() < kTailAt) return one(kStatusBadRequest);
    const Bytes data(request.data.begin() + kTailAt, request.data.end());
    return on_tag(request, data.size(), [&](Tag6B& tag, std::size_t from) {
      const auto first = tag.locked.begin() + static_cast<std::ptrdiff_t>(from);
      if (std::find(first, first + static_cast<std::ptrdiff_t>(data.size()), true) !=
          first + static_cast<std::ptrdiff_t>(data.size())) {
        return tag_error(kTagErrorLocked);
      }
      std::copy(data.begin(), data.end(), tag.memory.begin() + static_cast<std::ptrdiff_t>(from));
      return one(frame::kStatusOk);
    });
  }

  // Locking a locked byte again succeeds: it stays locked.
  std::vector<Answer> lock(const Request& request) {
    if (request.data.size() != kTailAt) return one(kStatusBadRequest);
    return on_tag(request, 1, [](Tag6B& tag, std::size_t at) {
      tag.locked[at] = true;
      return one(frame::kStatusOk);
    });
  }

  std::vector<Answer> check_lock(const Request& request) {
    if (request.data.size() != kTailAt) return one(kStatusBadRequest);
    return on_tag(request, 1, [](Tag6B& tag, std::size_t at) {
      return one(frame::kStatusOk, {tag.locked[at] ? kLocked : kUnlocked});
    });
  }

 private:
  std::vector<Tag6B>& tags() { return field_.tags_6b; }

  // Finds the request's tag and checks that `count` bytes from its address
  // lie in the tag's memory before acting on them.
  template <typename Act>
  std::vector<Answer> on_tag(const Request& request, std::size_t count, Act act) {
    const std::size_t from = request.data[0];
    for (Tag6B& tag : tags()) {
      if (!tag.has_uid(request.data.data() + kUidAt)) continue;
      if (from + count > tag.memory.size()) return tag_error(kTagErrorOverrun);
      return act(tag, from);
    }
    return one(kStatusNoTag);
  }

  TagField& field_;
};

}  // namespace

void install_iso6b(ReaderModel& model, TagField& field) {
  auto commands = std::make_shared<Iso6B>(field);
  model.set_handler(iso6b::kCmdInventorySingle,
                    [commands](const Request& r) { return commands->inventory_single(r); });
  model.set_handler(iso6b::kCmdInventoryMultiple,
                    [commands](const Request& r) { return commands->inventory_multiple(r); });
  model.set_handler(iso6b::kCmdReadData,
                    [commands](const Request& r) { return commands->read(r); });
  model.set_handler(iso6b::kCmdWriteData,
                    [commands](const Request& r) { return commands->write(r); });
  model.set_handler(iso6b::kCmdLock, [commands](const Request& r) { return commands->lock(r); });
  model.set_handler(iso6b::kCmdCheckLock,
                    [commands](const Request& r) { return commands->check_lock(r); });
}

}  // namespace quorlin::sim

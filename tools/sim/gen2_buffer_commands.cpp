// The simulated reader's own inventory buffer. Its readings of what the
// library passes through:
//   buffer inventory  the inventory request and mask; each answering tag
//                     not yet buffered adds one record (EPC length in
//                     bytes, EPC); the counts are the records now buffered
//                     and the tags this inventory saw;
//   buffer read       every record, whole records per frame, in frames of
//                     Status 3 and a last one of Status 1; reading leaves
//                     the buffer as it is;
//   save length       stored and reported; it changes no record.
#include <algorithm>
#include <memory>

#include "gen2/command_codes.h"
#include "tools/sim/gen2_commands.h"

namespace quorlin::sim {
namespace {

// A buffer-read frame carries at most 250 data bytes: its record count and
// records.
constexpr std::size_t kMaxFrameRecordBytes = kMaxBufferRecordSize;

Bytes count_bytes(std::size_t count) {
  return {static_cast<std::uint8_t>(count >> 8), static_cast<std::uint8_t>(count)};
}

class Buffer {
 public:
  explicit Buffer(TagField& field) : field_(field), buffer_(field.buffer) {}

  std::vector<Answer> inventory(const Request& request) {
    std::optional<Mask> mask;
    if (!parse_inventory_request(request.data, &mask)) return one(kStatusBadRequest);
    std::size_t seen = 0;
    for (const Tag& tag : field_.tags) {
      if (!answers(tag) || (mask && !mask->matches(tag))) continue;
      ++seen;
      const Bytes record = inventory_record(tag.epc());
      if (std::find(buffer_.records.begin(), buffer_.records.end(), record) ==
          buffer_.records.end()) {
        buffer_.records.push_back(record);
      }
    }
    Bytes data = count_bytes(buffer_.records.size());
    const Bytes second = count_bytes(seen);
    data.insert(data.end(), second.begin(), second.end());
    return one(0, data);
  }

  std::vector<Answer> read(const Request& request) const {
    if (!request.data.empty()) return one(kStatusBadRequest);
    std::vector<Answer> frames;
    Bytes data{0};
    for (const Bytes& record : buffer_.records) {
      if (data.size() - 1 + record.size() > kMaxFrameRecordBytes && data[0] != 0) {
        frames.push_back({gen2::kStatusBufferMoreFrames, data});
        data = {0};
      }
      data.insert(data.end(), record.begin(), record.end());
      ++data[0];
    }
    frames.push_back({gen2::kStatusBufferLastFrame, data});
    return frames;
  }

  std::vector<Answer> count(const Request& request) const {
    if (!request.data.empty()) return one(kStatusBadRequest);
    return one(0, count_bytes(buffer_.records.size()));
  }

  std::vector<Answer> clear(const Request& request) {
    if (!request.data.empty()) return one(kStatusBadRequest);
    buffer_.records.clear();
    return one(0);
  }

  std::vector<Answer> set_save_length(const Request& request) {
    if (request.data.size() != 1) return one(kStatusBadRequest);
    buffer_.save_length = request.data[0];
    return one(0);
  }

  std::vector<Answer> get_save_length(const Request& request) const {
    if (!request.data.empty()) return one(kStatusBadRequest);
    return one(0, {buffer_.save_length});
  }

 private:
  TagField& field_;
  ReaderBuffer& buffer_;
};

}  // namespace

void install_gen2_buffer(ReaderModel& model, TagField& field) {
  auto buffer = std::make_shared<Buffer>(field);
  const auto bind = [&model, buffer](std::uint8_t code, auto method) {
    model.set_handler(code, [buffer, method](const Request& r) { return ((*buffer).*method)(r); });
  };
  bind(gen2::kCmdInventoryBuffer, &Buffer::inventory);
  bind(gen2::kCmdReadBuffer, &Buffer::read);
  bind(gen2::kCmdGetBufferCount, &Buffer::count);
  bind(gen2::kCmdClearBuffer, &Buffer::clear);
  bind(gen2::kCmdSetSaveLength, &Buffer::set_save_length);
  bind(gen2::kCmdGetSaveLength, &Buffer::get_save_length);
}

}  // namespace quorlin::sim

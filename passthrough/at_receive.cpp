// ATGetDataFromPort and its two end rules.
#include "passthrough/at_receive.h"

#include "api/quorlin.h"
#include "frame/crc16.h"
#include "frame/layout.h"
#include "passthrough/command_codes.h"

namespace quorlin {
namespace {

// Rule 1 takes a frame of this Len.
constexpr std::uint8_t kStatusOnlyLen = frame::kReplyLenBase;
constexpr std::size_t kStatusOnlySize = frame::frame_size(kStatusOnlyLen);

// The first position from which a frame can reach the end: a Len byte
// counts at most 255 bytes behind it.
std::size_t first_reaching(std::size_t count) {
  return count > frame::kMaxFrameSize ? count - frame::kMaxFrameSize : 0;
}

// The bytes from at on form a frame that ends with the gathered bytes.
bool ends_here(const std::uint8_t* bytes, std::size_t count, std::size_t at) {
  return frame::frame_size(bytes[at + frame::kLen]) == count - at;
}

std::optional<ReplySpan> earliest_status_zero(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t at = first_reaching(count); at < count; ++at) {
    if (!ends_here(bytes, count, at) || at + frame::kStatus >= count) continue;
    if (bytes[at + frame::kStatus] == ResultOk) return ReplySpan{at, count - at};
  }
  return std::nullopt;
}

// A frame with another Status counts only when it is a whole reply frame
// and its CRC holds; text ahead of a reply rarely passes that by chance.
std::optional<ReplySpan> earliest_checked_error(const std::uint8_t* bytes, std::size_t count) {
  for (std::size_t at = first_reaching(count); at < count; ++at) {
    if (!ends_here(bytes, count, at) || bytes[at + frame::kLen] < frame::kReplyLenBase) continue;
    if (crc16(bytes + at, count - at) == 0) return ReplySpan{at, count - at};
  }
  return std::nullopt;
}

}  // namespace

std::optional<ReplySpan> status_only_end(const std::uint8_t* bytes, std::size_t count) {
  if (count < kStatusOnlySize) return std::nullopt;
  const std::size_t at = count - kStatusOnlySize;
  if (bytes[at + frame::kLen] != kStatusOnlyLen) return std::nullopt;
  return ReplySpan{at, kStatusOnlySize};
}

std::optional<ReplySpan> status_zero_frame_end(const std::uint8_t* bytes, std::size_t count) {
  if (const auto reply = earliest_status_zero(bytes, count)) return reply;
  return earliest_checked_error(bytes, count);
}

std::optional<ReplySpan> at_reply_end(const std::uint8_t* bytes, std::size_t count, Transport) {
  switch (Module.ATReceiveMode) {
    case passthrough::kStatusOnlyRule:
      return status_only_end(bytes, count);
    case passthrough::kStatusZeroFrameRule:
      return status_zero_frame_end(bytes, count);
    default:
      return std::nullopt;
  }
}

}  // namespace quorlin

int ATGetDataFromPort(unsigned char* buffer, int* length, int PortIndex) {
  return quorlin::gather_reply(quorlin::kAtReceive, buffer, length, PortIndex);
}

// ATGetDataFromPort and its two end rules.
#include "passthrough/at_receive.h"

#include "api/quorlin.h"
#include "frame/crc16.h"
#include "frame/layout.h"
#include "passthrough/command_codes.h"

namespace quorlin::passthrough {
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

// What a position must show for its frame to be taken.
using Takes = bool (*)(const std::uint8_t* frame, std::size_t size);

std::optional<frame::Bytes> earliest(const std::uint8_t* bytes, std::size_t count, Takes takes) {
  for (std::size_t at = first_reaching(count); at < count; ++at) {
    if (ends_here(bytes, count, at) && takes(bytes + at, count - at)) {
      return frame::Bytes{bytes + at, count - at};
    }
  }
  return std::nullopt;
}

bool shows_status_zero(const std::uint8_t* frame, std::size_t size) {
  return size > frame::kStatus && frame[frame::kStatus] == ResultOk;
}

// A whole reply frame (Len, Adr, command, Status, CRC at least) whose CRC
// holds: text ahead of a reply rarely passes that by chance.
bool whole_checked_frame(const std::uint8_t* frame, std::size_t size) {
  return size > frame::kReplyLenBase && crc16(frame, size) == 0;
}

bool checked_status_zero(const std::uint8_t* frame, std::size_t size) {
  return whole_checked_frame(frame, size) && shows_status_zero(frame, size);
}

}  // namespace

std::optional<frame::Bytes> status_only_end(const std::uint8_t* bytes, std::size_t count) {
  if (count < kStatusOnlySize) return std::nullopt;
  const std::size_t at = count - kStatusOnlySize;
  if (bytes[at + frame::kLen] != kStatusOnlyLen) return std::nullopt;
  return frame::Bytes{bytes + at, kStatusOnlySize};
}

std::optional<frame::Bytes> status_zero_frame_end(const std::uint8_t* bytes, std::size_t count) {
  // A checked frame first, so that text which happens to count the bytes
  // behind it does not hide the reply; then one with another Status.
  if (const auto reply = earliest(bytes, count, checked_status_zero)) return reply;
  return earliest(bytes, count, whole_checked_frame);
}

std::optional<frame::Bytes> unchecked_status_zero_end(const std::uint8_t* bytes,
                                                      std::size_t count) {
  return earliest(bytes, count, shows_status_zero);
}

std::optional<frame::Bytes> at_reply_end(const std::uint8_t* bytes, std::size_t count, Transport,
                                         std::size_t&) {
  switch (exchange_state().ATReceiveMode) {
    case passthrough::kStatusOnlyRule:
      return status_only_end(bytes, count);
    case passthrough::kStatusZeroFrameRule:
      return status_zero_frame_end(bytes, count);
    default:
      return std::nullopt;
  }
}

std::optional<frame::Bytes> at_reply_quiet_end(const std::uint8_t* bytes, std::size_t count,
                                               Transport, std::size_t&) {
  if (exchange_state().ATReceiveMode != passthrough::kStatusZeroFrameRule) return std::nullopt;
  return unchecked_status_zero_end(bytes, count);
}

}  // namespace quorlin::passthrough

int ATGetDataFromPort(unsigned char* buffer, int* length, int PortIndex) {
  return quorlin::gather_reply(quorlin::passthrough::kAtReceive, buffer, length, PortIndex);
}

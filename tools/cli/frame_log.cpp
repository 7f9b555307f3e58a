#include "tools/cli/frame_log.h"

#include <sys/time.h>

#include <cstdio>
#include <ctime>

#include "api/quorlin.h"
#include "frame/layout.h"
#include "tools/cli/trace_secrets.h"
#include "tools/common/utc_time.h"

namespace quorlin::cli {
namespace {

constexpr int kLastSerialIndex = 255;
constexpr int kLastUsbIndex = 1023;
constexpr char kMasked[] = "**";

struct LogState {
  bool print = false;
  bool overflowed = false;
  FrameDescriber describer;
};
LogState state;

std::string port_name(int port_index) {
  if (port_index <= kLastSerialIndex) return "COM" + std::to_string(port_index);
  if (port_index <= kLastUsbIndex) return "USB" + std::to_string(port_index);
  return "TCP" + std::to_string(port_index);
}

const char* arrow(int direction) {
  switch (direction) {
    case TraceSent:
      return ">";
    case TraceReceived:
      return "<";
    case TraceTimedOut:
      return "< (timed out)";
    case TraceOverflow:
      return "< (outgrew 6000 bytes)";
    default:
      return "?";
  }
}

std::size_t request_data_size(std::size_t frame_size) {
  const std::size_t overhead = frame::kRequestData + frame::kCrcSize;
  return frame_size > overhead ? frame_size - overhead : 0;
}

void on_frame(void*, int port_index, int direction, const unsigned char* bytes, int length) {
  if (direction == TraceSent) state.overflowed = false;
  if (direction == TraceOverflow) state.overflowed = true;
  const std::string line = state.describer.describe(port_index, direction, bytes, length);
  if (!state.print) return;
  std::fprintf(stderr, "%s %s\n", tools::utc_now_text().c_str(), line.c_str());
}

}  // namespace

std::vector<bool> FrameDescriber::secret_bytes(int port_index, int direction,
                                               const std::uint8_t* bytes,
                                               std::size_t length) const {
  std::vector<bool> secret(length, false);
  bool any = false;
  if (direction == TraceSent && request_data_size(length) != 0) {
    for (const Span& span : request_secrets(bytes[frame::kCmd], bytes + frame::kRequestData,
                                            request_data_size(length))) {
      for (std::size_t i = 0; i < span.size; ++i) {
        secret[frame::kRequestData + span.offset + i] = true;
      }
      any = any || span.size != 0;
    }
  }
  const auto request = last_request_.find(port_index);
  if (direction == TraceReceived && length > frame::kReplyOverhead &&
      request != last_request_.end() && request_data_size(request->second.size()) != 0 &&
      reply_is_secret(request->second[frame::kCmd], request->second.data() + frame::kRequestData,
                      request_data_size(request->second.size()))) {
    for (std::size_t i = frame::kReplyData; i + frame::kCrcSize < length; ++i) secret[i] = true;
    any = true;
  }
  if (any) {
    secret[length - 1] = true;
    secret[length - 2] = true;
  }
  return secret;
}

std::string FrameDescriber::describe(int port_index, int direction, const std::uint8_t* bytes,
                                     int length) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  const auto size = static_cast<std::size_t>(length > 0 ? length : 0);
  const std::vector<bool> secret = secret_bytes(port_index, direction, bytes, size);
  if (direction == TraceSent) last_request_[port_index].assign(bytes, bytes + size);
  std::string line = port_name(port_index) + " " + arrow(direction);
  for (std::size_t i = 0; i < size; ++i) {
    line += ' ';
    if (secret[i]) {
      line += kMasked;
    } else {
      line += kDigits[bytes[i] >> 4];
      line += kDigits[bytes[i] & 0x0F];
    }
  }
  return line;
}

void install_frame_log(bool print) {
  state.print = print;
  (void)SetFrameTrace(on_frame, nullptr);
}

bool last_receive_overflowed() {
  return state.overflowed;
}

}  // namespace quorlin::cli

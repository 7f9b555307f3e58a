/*
 * Turns a stream of control requests into answer messages, and the model's replies into delayed
 * bytes for the receive buffer. feed() cuts whole requests out of the inbox, looks up a fault for
 * each, carries the request out and queues its answer. A write request carries reader frames,
 * whose replies go out as Incoming; the caller must hand them back through buffer() once they are
 * due, and only then do query and read requests see them.
 */
#include "tools/sim/usb_driver.h"

#include <algorithm>

#include "platform/posix/usb_messages.h"
#include "platform/usb_driver.h"
#include "tools/sim/fault_text.h"

namespace quorlin::sim {
namespace {

namespace msg = platform::usb_messages;
using platform::kUsbIoctlOpen;
using platform::kUsbIoctlQueryCount;
using platform::kUsbIoctlRead;
using platform::kUsbIoctlWrite;

constexpr std::uint32_t kStatusUnknownRequest = 1;
// No request of the library carries more than a frame.
constexpr std::uint32_t kMaxInput = 4096;

Bytes answer_message(std::uint32_t id, std::uint32_t status, const Bytes& output) {
  Bytes bytes(msg::kAnswerHeaderSize + output.size());
  msg::put_u32(bytes.data(), id);
  msg::put_u32(bytes.data() + 4, status);
  msg::put_u32(bytes.data() + 8, static_cast<std::uint32_t>(output.size()));
  std::copy(output.begin(), output.end(), bytes.begin() + msg::kAnswerHeaderSize);
  return bytes;
}

bool code_of(const std::string& kind, std::uint32_t* code) {
  if (kind == "write")
    *code = kUsbIoctlWrite;
  else if (kind == "read")
    *code = kUsbIoctlRead;
  else if (kind == "query")
    *code = kUsbIoctlQueryCount;
  else if (kind == "open")
    *code = kUsbIoctlOpen;
  else
    return false;
  return true;
}

}  // namespace

bool parse_usb_fault(const std::string& text, std::uint32_t* code, UsbFault* fault,
                     std::string* error) {
  *fault = UsbFault{};
  std::string kind;
  const auto take = [fault](const std::string& key, const std::string& value) {
    unsigned long n = 0;
    // The assignment is also the result, so the key is accepted as the flag is set. With a value,
    // drop falls through to the refusal below.
    if (key == "drop" && value.empty()) return fault->drop = true;
    if (!parse_number(value, 0xFFFFFFFF, &n)) return false;
    if (key == "late")
      fault->late_ms = static_cast<std::uint32_t>(n);
    else if (key == "skip")
      fault->skip = static_cast<std::uint32_t>(n);
    else if (key == "times")
      fault->times = static_cast<std::uint32_t>(n);
    else
      return false;
    return true;
  };
  if (!parse_fault_text(text, &kind, take, error)) return false;
  if (!code_of(kind, code)) {
    *error = "usb fault must start with write:, read:, query: or open: - " + text;
    return false;
  }
  return true;
}

const UsbFault* UsbDriver::fault_for(std::uint32_t code) {
  auto it = faults_.find(code);
  if (it == faults_.end()) return nullptr;
  // Each request of this code counts, faulted or not, so this must run once per request. With skip
  // 1 and times 2, n is 1 and 2 for the second and third requests, and only those get the fault.
  const std::uint32_t n = it->second.seen++;
  const UsbFault& f = it->second.fault;
  if (n < f.skip || (f.times != 0 && n >= f.skip + f.times)) return nullptr;
  return &f;
}

Bytes UsbDriver::answer_to(ReaderModel& model, std::uint32_t id, std::uint32_t code,
                           const Bytes& input, std::uint32_t capacity, std::uint64_t now_ms,
                           std::vector<Incoming>* incoming) {
  switch (code) {
    case kUsbIoctlWrite:
      for (const Bytes& frame : parser_.feed(input.data(), input.size(), now_ms, &model)) {
        std::uint32_t delay = 0;
        for (Chunk& chunk : model.answer(frame)) {
          // Chunk delays add up within a reply: chunks of 20 and 30 ms are due at 20 and 50 ms.
          // The sum starts again at zero for the next frame.
          delay += chunk.delay_ms;
          incoming->push_back({delay, std::move(chunk.bytes)});
        }
      }
      // The write is answered as done without waiting for the reader's reply, which a later read
      // fetches.
      return answer_message(id, msg::kStatusDone, {});
    case kUsbIoctlQueryCount: {
      Bytes count(4);
      msg::put_u32(count.data(), static_cast<std::uint32_t>(buffered_.size()));
      return answer_message(id, msg::kStatusDone, count);
    }
    case kUsbIoctlRead: {
      // Bytes beyond the capacity stay for the next read; an empty buffer gives a done answer with
      // no bytes rather than a wait.
      const std::size_t n = std::min<std::size_t>(capacity, buffered_.size());
      const Bytes out(buffered_.begin(), buffered_.begin() + static_cast<std::ptrdiff_t>(n));
      buffered_.erase(buffered_.begin(), buffered_.begin() + static_cast<std::ptrdiff_t>(n));
      return answer_message(id, msg::kStatusDone, out);
    }
    case kUsbIoctlOpen:
      return answer_message(id, msg::kStatusDone, {});
    default:
      return answer_message(id, kStatusUnknownRequest, {});
  }
}

bool UsbDriver::feed(ReaderModel& model, const std::uint8_t* data, std::size_t length,
                     std::uint64_t now_ms, std::vector<Answer>* answers,
                     std::vector<Incoming>* incoming) {
  inbox_.insert(inbox_.end(), data, data + length);
  while (inbox_.size() >= msg::kRequestHeaderSize) {
    const std::uint32_t id = msg::get_u32(inbox_.data());
    const std::uint32_t code = msg::get_u32(inbox_.data() + 4);
    const std::uint32_t input_length = msg::get_u32(inbox_.data() + 8);
    const std::uint32_t capacity = msg::get_u32(inbox_.data() + 12);
    // Checked before waiting for the body, so that a huge length cannot make the inbox grow
    // without end. The bad header stays at the front, so every later feed() would fail too.
    if (input_length > kMaxInput) return false;
    const std::size_t size = msg::kRequestHeaderSize + input_length;
    // A request may arrive in pieces; the part received stays in the inbox until the rest comes.
    if (inbox_.size() < size) break;
    const Bytes input(inbox_.begin() + msg::kRequestHeaderSize,
                      inbox_.begin() + static_cast<std::ptrdiff_t>(size));
    inbox_.erase(inbox_.begin(), inbox_.begin() + static_cast<std::ptrdiff_t>(size));
    const UsbFault* fault = fault_for(code);
    Bytes answer = answer_to(model, id, code, input, capacity, now_ms, incoming);
    // A drop loses only the answer. The request has already taken effect: a written frame has
    // reached the model, and a read has emptied its bytes from the buffer.
    if (fault != nullptr && fault->drop) continue;
    // Lateness holds back the answer alone; the delays of the reader's bytes are not changed by
    // it.
    answers->push_back({fault != nullptr ? fault->late_ms : 0, std::move(answer)});
  }
  return true;
}

}  // namespace quorlin::sim

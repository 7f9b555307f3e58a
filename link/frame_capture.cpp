// StartFrameCapture, StopFrameCapture and the capture's writer.
#include "link/frame_capture.h"

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "frame/pcapng.h"
#include "link/frame_trace.h"
#include "link/module_state.h"
#include "link/port_table.h"
#include "platform/platform.h"

namespace quorlin {
namespace {

constexpr char kApplication[] = "Quorlin";

struct LinkName {
  std::string name;
  std::string description;
};

struct Capture {
  std::mutex lock;
  std::condition_variable wake;
  std::atomic<bool> on{false};
  // Under lock: the queue, the links seen, the losses, the writer's end.
  std::vector<std::uint8_t> queue;
  // The writer's buffer, which only it touches.
  std::vector<std::uint8_t> spare;
  // The interface of each port index's link, and how many were written.
  std::map<int, std::uint32_t> interface_of;
  std::uint32_t interfaces = 0;
  std::map<int, LinkName> names;
  std::uint64_t dropped = 0;
  std::size_t limit = kCaptureQueueLimit;
  bool stopping = false;
  bool write_failed = false;
  platform::File file = platform::kInvalidFile;
  std::thread writer;
  // Only one start or stop at a time.
  std::mutex control;

  // A capture never stopped still ends its file when the library goes.
  ~Capture() {
    if (!writer.joinable()) return;
    {
      const std::lock_guard<std::mutex> guard(lock);
      stopping = true;
    }
    wake.notify_one();
    writer.join();
    platform::file_close(file);
  }
};

Capture& capture() {
  static Capture instance;
  return instance;
}

std::string default_name(int port_index) {
  switch (transport_of(port_index)) {
    case Transport::kSerial:
      return "COM" + std::to_string(port_index);
    case Transport::kUsb:
      return "usb:" + std::to_string(port_index - kUsbSlotOffset - 1);
    case Transport::kTcp:
      return "tcp:" + std::to_string(port_index);
    case Transport::kNone:
      break;
  }
  return "port " + std::to_string(port_index);
}

const char* comment_for(QuorlinTraceDirection direction, bool masked) {
  switch (direction) {
    case TraceTimedOut:
      return masked ? "receive timed out; secrets masked" : "receive timed out";
    case TraceOverflow:
      return masked ? "receive outgrew the reply buffer; secrets masked"
                    : "receive outgrew the reply buffer";
    case TraceSent:
    case TraceReceived:
      break;
  }
  return masked ? "secrets masked" : "";
}

void append(std::vector<std::uint8_t>& queue, const std::vector<std::uint8_t>& block) {
  queue.insert(queue.end(), block.begin(), block.end());
}

// Takes what is queued and writes it, the lock released while it writes.
void write_loop(Capture& c) {
  std::unique_lock<std::mutex> lock(c.lock);
  for (;;) {
    c.wake.wait(lock, [&c] { return c.stopping || !c.queue.empty(); });
    if (c.queue.empty() && c.stopping) return;
    // Two buffers in turn, so that neither gives its room back.
    c.spare.clear();
    c.spare.swap(c.queue);
    lock.unlock();
    const bool ok = platform::file_write(c.file, c.spare.data(), c.spare.size());
    lock.lock();
    if (!ok) c.write_failed = true;
  }
}

}  // namespace

void name_link(int port_index, std::string name, std::string description) {
  Capture& c = capture();
  const std::lock_guard<std::mutex> lock(c.lock);
  LinkName& named = c.names[port_index];
  // Another link at the same index is another interface, from its next
  // frame on.
  if (named.name != name || named.description != description) c.interface_of.erase(port_index);
  named = {std::move(name), std::move(description)};
}

void set_capture_queue_limit(std::size_t bytes) {
  Capture& c = capture();
  const std::lock_guard<std::mutex> lock(c.lock);
  c.limit = bytes;
}

void capture_frame(int port_index, QuorlinTraceDirection direction, const std::uint8_t* bytes,
                   std::size_t length, bool masked) {
  Capture& c = capture();
  const std::uint64_t now = platform::wall_clock_us();
  const std::lock_guard<std::mutex> lock(c.lock);
  if (!c.on.load(std::memory_order_relaxed)) return;
  auto seen = c.interface_of.find(port_index);
  if (seen == c.interface_of.end()) {
    // A link's interface block goes out whatever the queue holds: the
    // packets behind it name it, and there is one per link.
    const auto named = c.names.find(port_index);
    const LinkName name =
        named != c.names.end() ? named->second : LinkName{default_name(port_index), {}};
    append(c.queue, pcapng::interface_description(name.name, name.description));
    seen = c.interface_of.emplace(port_index, c.interfaces++).first;
  }
  const std::string_view comment = comment_for(direction, masked);
  if (c.queue.size() + pcapng::enhanced_packet_size(length, comment.size()) > c.limit) {
    ++c.dropped;
    return;
  }
  const bool was_empty = c.queue.empty();
  pcapng::append_enhanced_packet(c.queue, seen->second, now, {bytes, length},
                                 direction == TraceSent, comment);
  // The writer waits only on an empty queue.
  if (was_empty) c.wake.notify_one();
}

}  // namespace quorlin

int StartFrameCapture(const char* path) {
  using namespace quorlin;
  if (path == nullptr || *path == '\0') return ResultParameterError;
  Capture& c = capture();
  const std::lock_guard<std::mutex> control(c.control);
  if (c.on.load()) return ResultParameterError;
  const platform::File file = platform::file_create_private(path);
  if (file == platform::kInvalidFile) return ResultPortInvalid;
  {
    const std::lock_guard<std::mutex> lock(c.lock);
    c.file = file;
    c.queue = pcapng::section_header(kApplication);
    c.interface_of.clear();
    c.interfaces = 0;
    c.dropped = 0;
    c.stopping = false;
    c.write_failed = false;
    c.on.store(true);
  }
  c.writer = std::thread(write_loop, std::ref(c));
  Module.frame_trace.capture_on.store(true, std::memory_order_relaxed);
  refresh_trace_on();
  return ResultOk;
}

int StopFrameCapture(void) {
  using namespace quorlin;
  Capture& c = capture();
  const std::lock_guard<std::mutex> control(c.control);
  if (!c.on.load()) return ResultOk;
  Module.frame_trace.capture_on.store(false, std::memory_order_relaxed);
  refresh_trace_on();
  const std::uint64_t now = platform::wall_clock_us();
  {
    const std::lock_guard<std::mutex> lock(c.lock);
    c.on.store(false);
    // The statistics need an interface to belong to.
    if (c.interfaces == 0) {
      append(c.queue, pcapng::interface_description("no link", {}));
      c.interfaces = 1;
    }
    append(c.queue, pcapng::interface_statistics(0, now, c.dropped));
    c.stopping = true;
  }
  c.wake.notify_one();
  c.writer.join();
  platform::file_close(c.file);
  c.file = platform::kInvalidFile;
  return c.write_failed ? ResultCommError : ResultOk;
}

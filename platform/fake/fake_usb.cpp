// Fake USB reader interfaces behind the reader driver's control requests.
#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/fake/fake_world.h"
#include "platform/usb_driver.h"

namespace quorlin::fake {

// Simulates USB readers that answer driver requests with scripted outcomes and delays. usb_open
// turns a reader's position in the world's list into a handle, and usb_control turns it back and
// runs the request through a FakeIo. Starting a request fixes its outcome and completion time in a
// record; waiting, cancelling and polling then compare that time with the virtual clock. Readers
// are held by pointer, so references to them stay valid as more are added.
UsbReader& add_usb_reader(const std::string& path) {
  world().usb.push_back(std::make_unique<UsbReader>());
  world().usb.back()->path = path;
  return *world().usb.back();
}

UsbReader& usb_reader(std::size_t index) {
  return *world().usb.at(index);
}

void set_usb_enumeration_fails(bool fails) {
  world().usb_enumeration_fails = fails;
}

const std::string& usb_listed_directory() {
  return world().usb_listed_directory;
}

namespace {

// Handle 0x2002 is index 2. A closed reader gives null, so its old handle is refused until the
// same reader is opened again.
UsbReader* reader_of(platform::Handle handle) {
  const auto index = static_cast<std::size_t>(handle - kUsbHandleBase);
  if (handle < kUsbHandleBase || index >= world().usb.size()) return nullptr;
  UsbReader* reader = world().usb[index].get();
  return reader->is_open ? reader : nullptr;
}

// Takes the next forced outcome of a request kind, or kDone.
platform::UsbOutcome next_outcome(std::deque<platform::UsbOutcome>& forced) {
  if (forced.empty()) return platform::UsbOutcome::kDone;
  const platform::UsbOutcome outcome = forced.front();
  forced.pop_front();
  return outcome;
}

// A late forced time-out completes this long after its start.
constexpr std::uint32_t kForcedLateMs = 1000;

std::uint64_t completion_after(std::uint32_t ms) {
  // The largest time stands for no completion, which a successful cancel can still bring forward.
  return ms == kNeverCompletes ? UINT64_MAX : world().elapsed + ms;
}

// The driver's side of each request, on the virtual clock: a write reaches
// the reader when it starts, a query or read takes its bytes then, and each
// completes after its kind's completion time.
class FakeIo final : public platform::OverlappedIo {
 public:
  // usb_control builds one of these for each request, so whatever must outlast the call, such as a
  // late completion, lives in the reader's records.
  explicit FakeIo(UsbReader& reader) : reader_(reader) {}

  // The code picks which queue of forced outcomes and which delay apply. Any forced outcome other
  // than kDone also suppresses the transfer: a write is not recorded, and a read leaves its bytes
  // in the link.
  Start start(int record, std::uint32_t code, const void* input, std::uint32_t input_length,
              std::uint32_t output_capacity) override {
    reader_.requests_seen.push_back(code);
    UsbRecord& r = reader_.records[record];
    r.completes_at = 0;
    r.wait_fails = false;
    r.transferred = 0;
    // The buffer is kept from request to request; only its size changes.
    if (r.buffer.size() < output_capacity) r.buffer.resize(output_capacity);
    // Copied at the start, so changing the reader's setting later affects new requests but not
    // this one.
    r.cancel_ignored = reader_.ignores_cancel;
    platform::UsbOutcome forced = platform::UsbOutcome::kDone;
    std::uint32_t completion_ms = 0;
    if (code == platform::kUsbIoctlWrite) {
      forced = next_outcome(reader_.write_outcomes);
      if (forced == platform::UsbOutcome::kDone) {
        reader_.link.record_write(static_cast<const std::uint8_t*>(input), input_length);
      }
      completion_ms = reader_.write_completion_ms;
    } else if (code == platform::kUsbIoctlQueryCount) {
      forced = next_outcome(reader_.query_outcomes);
      if (forced == platform::UsbOutcome::kDone) answer_query(r);
      completion_ms = reader_.query_completion_ms;
    } else if (code == platform::kUsbIoctlRead) {
      forced = next_outcome(reader_.read_outcomes);
      if (forced == platform::UsbOutcome::kDone) {
        r.transferred =
            static_cast<std::uint32_t>(reader_.link.take(r.buffer.data(), r.buffer.size()));
      }
      completion_ms = reader_.read_completion_ms;
    }
    // A refused request keeps completes_at at 0, so its record counts as completed.
    if (forced == platform::UsbOutcome::kRefused) return Start::kRefused;
    // Replaces the configured delay. Started at 0, a request waited on for 500 ms times out, and
    // its record completes at 1000 with nothing transferred.
    if (forced == platform::UsbOutcome::kTimedOut) completion_ms = kForcedLateMs;
    r.wait_fails = forced == platform::UsbOutcome::kWaitFailed;
    r.completes_at = completion_after(completion_ms);
    // A request whose wait is to fail is pending even with no delay, because the failure is
    // reported by wait.
    return completion_ms == 0 && !r.wait_fails ? Start::kCompleted : Start::kPending;
  }

  Wait wait(int record, std::uint32_t ms) override {
    UsbRecord& r = reader_.records[record];
    if (r.wait_fails) {
      // The failure is reported once; a further wait on this record goes by its completion time.
      r.wait_fails = false;
      return Wait::kFailed;
    }
    // A request started at 200 with a 30 ms delay completes at 230: a 50 ms wait stops the clock
    // there, while a 20 ms wait ends at 220 and times out. One already complete costs no time.
    if (r.completes_at <= world().elapsed + ms) {
      advance_to(r.completes_at);
      return Wait::kCompleted;
    }
    advance(ms);
    return Wait::kTimedOut;
  }

  void cancel(int record) override {
    UsbRecord& r = reader_.records[record];
    // Cancelling completes the request now; the minimum keeps an earlier completion time from
    // moving later.
    if (!r.cancel_ignored) r.completes_at = std::min(r.completes_at, world().elapsed);
  }

  bool completed(int record) override {
    return reader_.records[record].completes_at <= world().elapsed;
  }
  // The pointer holds until a later start on the same record has to enlarge the buffer.
  const std::uint8_t* output(int record) override { return reader_.records[record].buffer.data(); }
  std::uint32_t transferred(int record) override { return reader_.records[record].transferred; }

 private:
  // A driver answers at once; with nothing waiting, the clock moves on a
  // little so that a polling receive reaches its time limit.
  void answer_query(UsbRecord& r) {
    // The clock moves before the count is taken, so bytes that fall due during this step are
    // included in the answer.
    if (reader_.link.available() == 0) advance(reader_.empty_query_ms);
    if (r.buffer.size() < sizeof(std::uint32_t)) return;
    const auto count = static_cast<std::uint32_t>(reader_.link.available());
    std::memcpy(r.buffer.data(), &count, sizeof count);
    r.transferred = sizeof count;
  }

  UsbReader& reader_;
};

}  // namespace
}  // namespace quorlin::fake

namespace quorlin::platform {

using fake::world;

bool usb_list_readers(std::vector<std::string>& paths, int max,
                      const std::string& driver_directory) {
  paths.clear();
  world().usb_listed_directory = driver_directory;
  if (world().usb_enumeration_fails) {
    world().open_error = ENOENT;
    return false;
  }
  // Set even when the listing succeeds, so that a caller who finds no reader to take has an error
  // to report.
  world().open_error = ENODEV;
  for (const auto& reader : world().usb) {
    if (static_cast<int>(paths.size()) == max) break;
    paths.push_back(reader->path);
  }
  return true;
}

Handle usb_open(const std::string& path) {
  for (std::size_t i = 0; i < world().usb.size(); ++i) {
    fake::UsbReader& reader = *world().usb[i];
    if (reader.path != path) continue;
    // Counts attempts, including those that fail below.
    ++reader.opens;
    if (reader.open_fails) {
      world().open_error = reader.open_error;
      return kInvalidHandle;
    }
    reader.is_open = true;
    return fake::kUsbHandleBase + static_cast<Handle>(i);
  }
  world().open_error = ENOENT;
  return kInvalidHandle;
}

UsbOutcome usb_control(Handle device, std::uint32_t code, const void* input,
                       std::uint32_t input_length, void* output, std::uint32_t output_length,
                       std::uint32_t* transferred, std::uint32_t wait_ms) {
  *transferred = 0;
  fake::UsbReader* reader = fake::reader_of(device);
  if (reader == nullptr) return UsbOutcome::kRefused;
  fake::FakeIo io(*reader);
  return reader->requests.run(io, code, input, input_length, output, output_length, transferred,
                              wait_ms);
}

// Nothing to flush, since a write reaches the link as soon as its request starts.
void usb_flush(Handle) {}

void usb_close(Handle device) {
  fake::UsbReader* reader = fake::reader_of(device);
  if (reader != nullptr) reader->is_open = false;
}

std::size_t usb_driver_directory_limit() {
  return fake::kUsbDriverDirectoryLimit;
}

}  // namespace quorlin::platform

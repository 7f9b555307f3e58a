// Fake USB reader interfaces behind the reader driver's control requests.
#include <algorithm>
#include <cstring>

#include "platform/fake/fake_world.h"
#include "platform/usb_driver.h"

namespace quorlin::fake {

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

}  // namespace
}  // namespace quorlin::fake

namespace quorlin::platform {

using fake::world;

bool usb_list_readers(std::vector<std::string>& paths, int max,
                      const std::string& driver_directory) {
  paths.clear();
  world().usb_listed_directory = driver_directory;
  if (world().usb_enumeration_fails) return false;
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
    ++reader.opens;
    if (reader.open_fails) return kInvalidHandle;
    reader.is_open = true;
    return fake::kUsbHandleBase + static_cast<Handle>(i);
  }
  return kInvalidHandle;
}

UsbOutcome usb_control(Handle device, std::uint32_t code, const void* input,
                       std::uint32_t input_length, void* output, std::uint32_t output_length,
                       std::uint32_t* transferred, std::uint32_t wait_ms) {
  *transferred = 0;
  fake::UsbReader* reader = fake::reader_of(device);
  if (reader == nullptr) return UsbOutcome::kRefused;
  UsbOutcome outcome = UsbOutcome::kDone;
  if (code == kUsbIoctlWrite) {
    outcome = fake::next_outcome(reader->write_outcomes);
    if (outcome == UsbOutcome::kDone) {
      reader->link.record_write(static_cast<const std::uint8_t*>(input), input_length);
      if (reader->write_completion_ms > wait_ms) {
        fake::advance(wait_ms);
        return UsbOutcome::kTimedOut;
      }
      fake::advance(reader->write_completion_ms);
    }
  } else if (code == kUsbIoctlQueryCount) {
    outcome = fake::next_outcome(reader->query_outcomes);
    if (outcome == UsbOutcome::kDone && output_length >= 4) {
      // A driver answers at once; with nothing waiting, the clock moves by a
      // tick so that a polling receive reaches its time limit.
      if (reader->link.available() == 0) fake::advance(1);
      const auto count = static_cast<std::uint32_t>(reader->link.available());
      std::memcpy(output, &count, sizeof count);
      *transferred = 4;
    }
  } else if (code == kUsbIoctlRead) {
    outcome = fake::next_outcome(reader->read_outcomes);
    if (outcome == UsbOutcome::kDone) {
      *transferred = static_cast<std::uint32_t>(
          reader->link.take(static_cast<std::uint8_t*>(output), output_length));
    }
  }
  if (outcome == UsbOutcome::kTimedOut) fake::advance(wait_ms);
  return outcome;
}

void usb_flush(Handle) {}

void usb_close(Handle device) {
  fake::UsbReader* reader = fake::reader_of(device);
  if (reader != nullptr) reader->is_open = false;
}

std::size_t usb_driver_directory_limit() {
  return fake::kUsbDriverDirectoryLimit;
}

}  // namespace quorlin::platform

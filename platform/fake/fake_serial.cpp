// Fake serial ports: reads follow the Windows time-out rules on the virtual
// clock.
#include <algorithm>
#include <cerrno>
#include <limits>

#include "platform/fake/fake_world.h"

namespace quorlin::fake {

// Simulates serial ports that tests set up and the library then opens, configures, reads and
// writes. A test must create a port here first, since opening never adds one. A handle is a fixed
// base plus the port number, and each later call turns it back into the device, which must still
// be open. Reads take bytes from the device's link and move the virtual clock instead of sleeping.
// Failure switches on the device make single steps fail.
SerialDevice& serial_device(int com_number) {
  auto& slot = world().serial[com_number];
  if (!slot) slot = std::make_unique<SerialDevice>();
  return *slot;
}

namespace {

SerialDevice* device_of(platform::Handle handle) {
  const auto com = static_cast<int>(handle - kSerialHandleBase);
  auto it = world().serial.find(com);
  if (it == world().serial.end() || !it->second->is_open) return nullptr;
  return it->second.get();
}

constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
// A read with no time-out at all would block for ever on a real port; the
// fake gives up after this long so that a test cannot hang.
constexpr std::uint64_t kBlockingReadCap = 60'000;

// The time at which a read gives up, as the earlier of two limits. The total limit counts the
// whole requested size, not what is left: start 1000, max 10, multiplier 2 and constant 50 give
// 1070. The interval limit applies only once a byte has come: with 5 ms and a last byte at 1010 it
// ends the read at 1015.
std::uint64_t read_deadline(const platform::SerialTimeouts& t, std::uint64_t start,
                            std::uint32_t max, std::size_t got, std::uint64_t last_byte) {
  std::uint64_t deadline = kNever;
  if (t.read_total_multiplier_ms != 0 || t.read_total_constant_ms != 0) {
    deadline = start + std::uint64_t{t.read_total_multiplier_ms} * max + t.read_total_constant_ms;
  }
  if (got > 0 && t.read_interval_ms != 0) {
    deadline = std::min(deadline, last_byte + t.read_interval_ms);
  }
  return deadline == kNever ? start + kBlockingReadCap : deadline;
}

}  // namespace
}  // namespace quorlin::fake

namespace quorlin::platform {

using fake::device_of;
using fake::world;

Handle serial_open(int com_number, const std::string& device_path) {
  auto it = world().serial.find(com_number);
  if (it == world().serial.end()) {
    world().open_error = ENOENT;
    return kInvalidHandle;
  }
  fake::SerialDevice& device = *it->second;
  ++device.open_attempts;
  device.opened_path = device_path;
  if (device.is_open) {  // opened without sharing
    world().open_error = EBUSY;
    return kInvalidHandle;
  }
  if (device.open_failures != 0) {
    // A positive count runs down to zero, so 2 means two failed opens and then a success; a
    // negative one is left alone and fails for ever.
    if (device.open_failures > 0) --device.open_failures;
    world().open_error = device.open_error;
    return kInvalidHandle;
  }
  device.is_open = true;
  return fake::kSerialHandleBase + com_number;
}

bool serial_set_line(Handle port, std::uint32_t baud) {
  fake::SerialDevice* device = device_of(port);
  if (device == nullptr || device->line_fails) return false;
  // Zero keeps the rate recorded before.
  if (baud != 0) device->baud = baud;
  return true;
}

bool serial_set_timeouts(Handle port, const SerialTimeouts& timeouts) {
  fake::SerialDevice* device = device_of(port);
  if (device == nullptr || device->timeouts_fail) return false;
  device->timeouts = timeouts;
  return true;
}

void serial_setup(Handle, std::uint32_t, std::uint32_t) {}

void serial_purge(Handle port, unsigned actions) {
  fake::SerialDevice* device = device_of(port);
  if (device == nullptr) return;
  ++device->purges;
  device->last_purge = actions;
  // Other purge actions are only recorded; this one alone touches the link.
  if ((actions & kPurgeRxClear) != 0) device->link.discard_arrived();
}

bool serial_write(Handle port, const std::uint8_t* data, std::uint32_t length,
                  std::uint32_t* written) {
  fake::SerialDevice* device = device_of(port);
  *written = 0;
  if (device == nullptr) return false;
  device->link.record_write(data, length);
  *written = length;
  return true;
}

// Alternates between taking what has arrived and jumping the clock to the next arrival, until the
// buffer is full or the deadline comes first. A max of 0 ends in the first round without moving
// the clock.
bool serial_read(Handle port, std::uint8_t* data, std::uint32_t max, std::uint32_t* got) {
  *got = 0;
  fake::SerialDevice* device = device_of(port);
  if (device == nullptr || device->read_fails) return false;
  fake::Link& link = device->link;
  const std::uint64_t start = world().elapsed;
  std::uint64_t last_byte = start;
  std::size_t count = 0;
  for (;;) {
    const std::size_t n = link.take(data + count, max - count);
    if (n > 0) last_byte = world().elapsed;
    count += n;
    if (count == max) break;
    // Worked out anew each round, because every byte that arrives pushes the interval limit back.
    const std::uint64_t deadline =
        fake::read_deadline(device->timeouts, start, max, count, last_byte);
    const auto next = link.next_arrival();
    // A byte due exactly at the deadline still belongs to this read.
    if (next && *next <= deadline) {
      fake::advance_to(*next);
      continue;
    }
    // A read always takes some time, so a loop of reads moves the clock.
    fake::advance_to(std::max(deadline, start + 1));
    break;
  }
  *got = static_cast<std::uint32_t>(count);
  // A time-out without bytes is a success with a count of 0. Once the far end has closed, bytes
  // already gathered are still handed over, and only a read that brings none fails.
  return count > 0 || !link.closed();
}

bool serial_bytes_waiting(Handle port, std::uint32_t* count) {
  fake::SerialDevice* device = device_of(port);
  *count = 0;
  if (device == nullptr) return false;
  *count = static_cast<std::uint32_t>(device->link.available());
  return true;
}

bool serial_close(Handle port) {
  fake::SerialDevice* device = device_of(port);
  // A close made to fail leaves the port open, so opening it again reports EBUSY.
  if (device == nullptr || device->close_fails) return false;
  device->is_open = false;
  return true;
}

std::size_t device_path_limit() {
  return fake::kDevicePathLimit;
}

}  // namespace quorlin::platform

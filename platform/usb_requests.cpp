/*
 * Runs driver requests on a fixed set of records and copies their output to the caller. The taken
 * flags carry state from one call to the next: a request still pending when its call returns keeps
 * its record out of use. A later search for a record notices the completion and frees it.
 */
#include "platform/usb_requests.h"

#include <algorithm>
#include <cstring>

#include "platform/usb_driver.h"

namespace quorlin::platform {
namespace {

UsbOutcome outcome_of(OverlappedIo::Wait wait) {
  return wait == OverlappedIo::Wait::kTimedOut ? UsbOutcome::kTimedOut : UsbOutcome::kWaitFailed;
}

}  // namespace

// Taken records are checked only as the search reaches them. With 0 and 1 taken and only 1
// completed, it returns 1.
int UsbRequests::free_record(OverlappedIo& io) {
  for (int record = 0; record < kUsbRecords; ++record) {
    if (taken_[record] && io.completed(record)) taken_[record] = false;
    if (!taken_[record]) return record;
  }
  return -1;
}

bool UsbRequests::any_taken() const {
  return std::any_of(std::begin(taken_), std::end(taken_), [](bool taken) { return taken; });
}

UsbOutcome UsbRequests::run(OverlappedIo& io, std::uint32_t code, const void* input,
                            std::uint32_t input_length, void* output, std::uint32_t output_length,
                            std::uint32_t* transferred, std::uint32_t wait_ms) {
  *transferred = 0;
  const int record = free_record(io);
  if (record < 0) return UsbOutcome::kNoRecord;
  const OverlappedIo::Start started = io.start(record, code, input, input_length, output_length);
  if (started == OverlappedIo::Start::kRefused) return UsbOutcome::kRefused;
  if (started == OverlappedIo::Start::kPending) {
    taken_[record] = true;
    const OverlappedIo::Wait waited = io.wait(record, wait_ms);
    if (waited != OverlappedIo::Wait::kCompleted) {
      if (code != kUsbIoctlWrite) {
        io.cancel(record);
        if (io.wait(record, kUsbCancelWaitMs) == OverlappedIo::Wait::kCompleted) {
          taken_[record] = false;
        }
      }
      // The first wait decides the result: a read that completes during the cancel wait still
      // reports its time-out, with *transferred left at 0.
      return outcome_of(waited);
    }
    taken_[record] = false;
  }
  // Capped to the caller's room: 10 bytes transferred with room for 4 copies 4.
  const std::uint32_t count = std::min(io.transferred(record), output_length);
  if (count != 0) std::memcpy(output, io.output(record), count);
  *transferred = count;
  return UsbOutcome::kDone;
}

}  // namespace quorlin::platform

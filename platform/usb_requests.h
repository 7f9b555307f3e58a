// Overlapped requests to the reader's USB driver, carried out on records
// that one device owns. The rules are the platform's, free of any OS type:
// the Windows platform carries them out with OVERLAPPED records, the fake
// on its virtual clock.
//
// A request takes a record whose last request has completed and waits for
// its own completion at most its wait. A write that outlives its wait is
// left to complete on its record, which stays taken until then; the command
// goes on to its receive, and the reply may still come in time. A query or
// read that outlives its wait is cancelled, and the cancellation awaited a
// bounded time only; one that still has not completed keeps its record.
// Output always lands in the record's own buffer first, so a request that
// completes late never writes into the caller's.
#ifndef QUORLIN_PLATFORM_USB_REQUESTS_H_
#define QUORLIN_PLATFORM_USB_REQUESTS_H_

#include <cstdint>

#include "platform/platform.h"

namespace quorlin::platform {

// Records per device, and how long a cancelled request is awaited.
inline constexpr int kUsbRecords = 4;
inline constexpr std::uint32_t kUsbCancelWaitMs = 100;

// What a platform does with one record.
class OverlappedIo {
 public:
  enum class Start { kCompleted, kPending, kRefused };
  enum class Wait { kCompleted, kTimedOut, kFailed };

  // Starts a request on a record, its output going to the record's own
  // buffer of output_capacity bytes.
  virtual Start start(int record, std::uint32_t code, const void* input, std::uint32_t input_length,
                      std::uint32_t output_capacity) = 0;
  virtual Wait wait(int record, std::uint32_t ms) = 0;
  virtual void cancel(int record) = 0;
  // Whether the record's request has completed, without waiting.
  virtual bool completed(int record) = 0;
  // The output of the record's completed request.
  virtual const std::uint8_t* output(int record) = 0;
  virtual std::uint32_t transferred(int record) = 0;

 protected:
  ~OverlappedIo() = default;
};

class UsbRequests {
 public:
  // One request; *transferred receives the output byte count. kNoRecord
  // when every record is still taken by a request that never ended.
  [[nodiscard]] UsbOutcome run(OverlappedIo& io, std::uint32_t code, const void* input,
                               std::uint32_t input_length, void* output,
                               std::uint32_t output_length, std::uint32_t* transferred,
                               std::uint32_t wait_ms);
  // Whether any record is still taken.
  bool any_taken() const;

 private:
  int free_record(OverlappedIo& io);
  bool taken_[kUsbRecords] = {};
};

}  // namespace quorlin::platform

#endif  // QUORLIN_PLATFORM_USB_REQUESTS_H_

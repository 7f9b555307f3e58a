// The frame trace and the capture file under any reply: the callback reads
// every byte it is given, so a report that reached past what was gathered
// shows under ASan.
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"
#include "link/frame_capture.h"
#include "platform/fake/fake_platform.h"

namespace {

// The fake platform keeps capture files in memory.
constexpr char kCapturePath[] = "fuzz-capture.pcapng";

// Starts a capture, but not on every index in turn: each start costs a
// thread, and what it records does not depend on the index.
void start_capture() {
  if (!quorlin::fuzz::running_each_case()) (void)StartFrameCapture(kCapturePath);
}

void read_every_byte(void* context, int, int, const unsigned char* bytes, int length) {
  unsigned sum = 0;
  for (int i = 0; i < length; ++i) sum += bytes[i];
  *static_cast<unsigned*>(context) += sum;
}

}  // namespace

// Traced and captured: a reply past the records' room is captured with
// the comment that says so.
QUORLIN_FUZZ_CASE(0x05, traced_inventory, Inventory_G2, SetFrameTrace, StartFrameCapture,
                  StopFrameCapture) {
  unsigned sum = 0;
  (void)SetFrameTrace(read_every_byte, &sum);
  start_capture();
  unsigned char address = 0;
  unsigned char none[2] = {0, 0};
  std::vector<unsigned char> records(6000);
  unsigned char first = 0;
  int bytes = 0;
  int tags = 0;
  (void)Inventory_G2(&address, 0x04, 0x00, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0, records.data(),
                     &first, &bytes, &tags, port);
  (void)StopFrameCapture();
  (void)SetFrameTrace(nullptr, nullptr);
}

namespace {

// A callback may ask whether the frame it was handed had secrets masked.
void read_and_ask(void* context, int port, int direction, const unsigned char* bytes, int length) {
  read_every_byte(context, port, direction, bytes, length);
  const int masked = FrameTraceMasked();
  if (masked != 0 && masked != 1) __builtin_trap();
}

}  // namespace

// A read of the reserved bank, traced masked and captured, then again with
// the trace raw: the masking walks the frames of any reply, and the capture
// copies what it was given.
QUORLIN_FUZZ_CASE(0x09, traced_reserved_read, ReadData_G2, SetFrameTrace, SetFrameTraceRaw,
                  FrameTraceMasked, StartFrameCapture, StopFrameCapture) {
  unsigned sum = 0;
  (void)SetFrameTrace(read_and_ask, &sum);
  start_capture();
  unsigned char address = 0;
  unsigned char epc[2] = {0xE2, 0x00};
  unsigned char password[4] = {1, 2, 3, 4};
  unsigned char mask_address[2] = {0, 0};
  unsigned char mask_data[1] = {0};
  unsigned char data[250];
  int tag_error = 0;
  for (const int raw : {0, 1}) {
    (void)SetFrameTraceRaw(raw);
    (void)ReadData_G2(&address, epc, 1, 0, 0, 4, password, 0, mask_address, 0, mask_data, data,
                      &tag_error, port);
  }
  (void)SetFrameTraceRaw(0);
  (void)StopFrameCapture();
  (void)SetFrameTrace(nullptr, nullptr);
}

// The capture's refusals: a second start while one runs, no path, a file
// that cannot be made, and a stop with none running.
QUORLIN_FUZZ_CASE(0x0A, capture_refusals, StartFrameCapture, StopFrameCapture, FrameTraceMasked) {
  (void)port;
  if (quorlin::fuzz::running_each_case()) return;
  if (FrameTraceMasked() != 0) __builtin_trap();
  if (StartFrameCapture(kCapturePath) != ResultOk ||
      StartFrameCapture(kCapturePath) != ResultParameterError) {
    __builtin_trap();
  }
  (void)StopFrameCapture();
  if (StartFrameCapture(nullptr) != ResultParameterError ||
      StartFrameCapture("") != ResultParameterError) {
    __builtin_trap();
  }
  quorlin::fake::set_file_creation_fails(true);
  const int refused = StartFrameCapture(kCapturePath);
  quorlin::fake::set_file_creation_fails(false);
  if (refused != ResultPortInvalid || StopFrameCapture() != ResultOk) __builtin_trap();
}

// A capture whose queue holds less than a frame: every packet is dropped
// and counted, whatever the reply.
QUORLIN_FUZZ_CASE(0x0B, capture_dropping_frames, StartFrameCapture, StopFrameCapture,
                  GetReaderInformation) {
  if (quorlin::fuzz::running_each_case()) return;
  quorlin::set_capture_queue_limit(64);
  (void)StartFrameCapture(kCapturePath);
  unsigned char address = 0;
  std::vector<unsigned char> info(12);
  (void)GetReaderInformation(&address, &info[0], &info[2], &info[3], &info[4], &info[5], &info[6],
                             &info[7], &info[8], &info[9], &info[10], &info[11], port);
  (void)StopFrameCapture();
  quorlin::set_capture_queue_limit(quorlin::kCaptureQueueLimit);
}

// A capture of requests on indices that no open has named: each gets an
// interface of the name its index gives.
QUORLIN_FUZZ_CASE(0x0C, capture_of_unnamed_links, StartFrameCapture, StopFrameCapture,
                  GetReaderInformation) {
  if (quorlin::fuzz::running_each_case()) return;
  (void)StartFrameCapture(kCapturePath);
  for (const int index : {2, 300, 5000}) {
    if (index == port) continue;
    unsigned char address = 0;
    std::vector<unsigned char> info(12);
    (void)GetReaderInformation(&address, &info[0], &info[2], &info[3], &info[4], &info[5], &info[6],
                               &info[7], &info[8], &info[9], &info[10], &info[11], index);
  }
  (void)StopFrameCapture();
}

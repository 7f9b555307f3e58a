// GetReaderInformation and the ReaderProbe.
#include "protocol/reader_information.h"

#include "link/locks.h"
#include "link/module_state.h"
#include "protocol/reader_probe.h"

namespace quorlin {

// A reply too short to carry a data byte leaves what stands for it alone.
void record_scan_time(int port_index, const frame::FrameView& reply) {
  // Byte 7 needs a reply of at least eight data bytes. An index that belongs to no transport is
  // turned away here, before it can subscript InventoryScanTime.
  if (reply.data_length() <= kScanTimeByte || transport_of(port_index) == Transport::kNone) return;
  Module.InventoryScanTime[static_cast<std::size_t>(port_index)] = reply.data()[kScanTimeByte];
}

// With attempts at zero or below the loop never runs: the result is false and *index_out keeps its
// value.
bool ReaderProbe(std::uint8_t* ReaderAddress, int port_index, int attempts, int* index_out) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    *index_out = port_index;
    std::optional<frame::FrameView> reply;
    // The order matters: reply is dereferenced only once the exchange has returned ResultOk. A
    // good exchange whose Status is not zero still counts as a failed attempt.
    if (send_and_check(kReaderInformationRules, ReaderAddress, {}, port_index, &reply) !=
            ResultOk ||
        reply->status() != ResultOk) {
      continue;
    }
    *ReaderAddress = reply->address();
    record_scan_time(port_index, *reply);
    return true;
  }
  return false;
}

}  // namespace quorlin

int GetReaderInformation(unsigned char* ReaderAddress, unsigned char* versionInfo,
                         unsigned char* dataByte2, unsigned char* dataByte3,
                         unsigned char* dataByte4, unsigned char* dataByte5,
                         unsigned char* dataByte6, unsigned char* scanTime,
                         unsigned char* dataByte8, unsigned char* dataByte9,
                         unsigned char* dataByte10, unsigned char* dataByte11, int PortIndex) {
  using namespace quorlin;
  // The link's scan time is shared with every thread that uses the link.
  const LinkLock lock(PortIndex);
  // The list covers data bytes 0 to 11 without a gap. A reply with five data bytes fills
  // versionInfo and dataByte2 to dataByte4 and leaves the rest as the caller had them. The list is
  // a named local, so its elements live until the return and the lambda may refer to them.
  const Outputs outputs = {bytes_to(versionInfo, 0, 2),
                           byte_to(dataByte2, 2),
                           byte_to(dataByte3, 3),
                           byte_to(dataByte4, 4),
                           byte_to(dataByte5, 5),
                           byte_to(dataByte6, 6),
                           byte_to(scanTime, kScanTimeByte),
                           byte_to(dataByte8, 8),
                           byte_to(dataByte9, 9),
                           byte_to(dataByte10, 10),
                           byte_to(dataByte11, 11)};
  return run_with_fill(kReaderInformationRules, ReaderAddress, {}, PortIndex, nullptr, outputs,
                       [&](const frame::FrameView& reply) {
                         // Data byte 7 goes to two places: the caller's scanTime here and the
                         // link's own record next.
                         write_outputs(reply.data(), reply.data_length(), outputs);
                         record_scan_time(PortIndex, reply);
                       });
}

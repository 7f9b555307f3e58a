// GetReaderInformation and the ReaderProbe.
#include "protocol/reader_information.h"

#include "link/frame_buffers.h"
#include "protocol/reader_probe.h"

namespace quorlin {

// A reply too short to carry a data byte leaves what stands for it alone.
void record_scan_time(const Reply& reply) {
  if (reply.data_length() > kScanTimeByte) InventoryScanTime = reply.data()[kScanTimeByte];
}

bool ReaderProbe(std::uint8_t* ReaderAddress, int port_index, int attempts, int* index_out) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    *index_out = port_index;
    Reply reply{};
    if (transact(kReaderInformationRules, *ReaderAddress, nullptr, 0, port_index, &reply) !=
            ResultOk ||
        reply.status() != ResultOk) {
      continue;
    }
    *ReaderAddress = reply.address();
    record_scan_time(reply);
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
  using quorlin::Reply;
  unsigned char* const outputs[quorlin::kReaderInformationSize] = {
      versionInfo, versionInfo + 1, dataByte2, dataByte3, dataByte4,  dataByte5,
      dataByte6,   scanTime,        dataByte8, dataByte9, dataByte10, dataByte11};
  return quorlin::run_command(quorlin::kReaderInformationRules, ReaderAddress, nullptr, 0,
                              PortIndex, [&](const Reply& reply) {
                                // Only the data bytes that the reply carried are handed out.
                                for (std::size_t k = 0;
                                     k < quorlin::kReaderInformationSize && k < reply.data_length();
                                     ++k) {
                                  *outputs[k] = reply.data()[k];
                                }
                                quorlin::record_scan_time(reply);
                              });
}

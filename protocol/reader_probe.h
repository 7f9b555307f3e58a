// The probe that every open runs: reader information, to confirm that a
// reader answers and to learn its address and scan time.
#ifndef QUORLIN_PROTOCOL_READER_PROBE_H_
#define QUORLIN_PROTOCOL_READER_PROBE_H_

#include <cstdint>

namespace quorlin {

// Attempts per transport.
inline constexpr int kSerialProbeAttempts = 2;
inline constexpr int kUsbProbeAttempts = 2;
inline constexpr int kTcpProbeAttempts = 1;

// Up to attempts exchanges of command 0x21, *index_out = port_index before
// each. On the first that passes, *ReaderAddress and InventoryScanTime take
// the reply's values and the result is true; otherwise nothing changes.
[[nodiscard]] bool ReaderProbe(std::uint8_t* ReaderAddress, int port_index, int attempts,
                               int* index_out);

}  // namespace quorlin

#endif  // QUORLIN_PROTOCOL_READER_PROBE_H_

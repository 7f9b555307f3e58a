// Command 0x21, reader information: twelve data bytes, byte 7 the scan time.
#ifndef QUORLIN_PROTOCOL_READER_INFORMATION_H_
#define QUORLIN_PROTOCOL_READER_INFORMATION_H_

#include <cstddef>
#include <cstdint>

#include "protocol/exchange.h"

namespace quorlin {

inline constexpr std::uint8_t kCmdReaderInformation = 0x21;
// Data byte that holds the reader's scan time, in 100-ms units.
inline constexpr std::size_t kScanTimeByte = 7;

// Reader information neither clears ResponseFrame nor touches the flag.
inline constexpr CommandRules kReaderInformationRules{
    .code = kCmdReaderInformation,
    .write_back = WriteBack::kOnSuccess,
    .clearing = Clearing::kNone,
    .wait_flag = WaitFlagRule::kUntouched,
};

// Records the link's scan time from a reply, when the reply carries it.
void record_scan_time(int port_index, const frame::FrameView& reply);

}  // namespace quorlin

#endif  // QUORLIN_PROTOCOL_READER_INFORMATION_H_

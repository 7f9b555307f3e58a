// Command 0x21, reader information: twelve data bytes, byte 7 the scan time.
#ifndef QUORLIN_PROTOCOL_READER_INFORMATION_H_
#define QUORLIN_PROTOCOL_READER_INFORMATION_H_

#include <cstddef>
#include <cstdint>

#include "frame/reader_information.h"
#include "protocol/exchange.h"

namespace quorlin {

using frame::kCmdReaderInformation;
using frame::kScanTimeByte;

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

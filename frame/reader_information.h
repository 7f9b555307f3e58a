// Command 0x21, reader information, which every reader answers and every
// open sends as its probe: its code and the layout of its twelve data bytes.
#ifndef QUORLIN_FRAME_READER_INFORMATION_H_
#define QUORLIN_FRAME_READER_INFORMATION_H_

#include <cstddef>
#include <cstdint>

namespace quorlin::frame {

inline constexpr std::uint8_t kCmdReaderInformation = 0x21;
inline constexpr std::size_t kReaderInformationSize = 12;
// Data byte that holds the reader's scan time, in units of kScanTimeUnitMs.
inline constexpr std::size_t kScanTimeByte = 7;
inline constexpr int kScanTimeUnitMs = 100;

}  // namespace quorlin::frame

#endif  // QUORLIN_FRAME_READER_INFORMATION_H_

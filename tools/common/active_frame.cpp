/*
 * Packs an ActiveFrame into bytes and unpacks it again, both by one chain of offsets that starts
 * where a reply's data begin.
 */
#include "tools/common/active_frame.h"

#include "frame/crc16.h"
#include "frame/layout.h"

namespace quorlin::tools {
namespace {

// Data bytes before the EPC: sequence (2), antenna, EPC length.
constexpr std::size_t kSequenceAt = frame::kReplyData;
constexpr std::size_t kAntennaAt = kSequenceAt + 2;
constexpr std::size_t kEpcLengthAt = kAntennaAt + 1;
constexpr std::size_t kEpcAt = kEpcLengthAt + 1;

}  // namespace

std::vector<std::uint8_t> encode_active_frame(std::uint8_t address, const ActiveFrame& a) {
  std::vector<std::uint8_t> f;
  f.reserve(kEpcAt + a.epc.size() + frame::kCrcSize);
  // The length byte does not count itself, hence the - 1. It is one byte wide, so the whole frame
  // may hold at most 256 bytes.
  f.push_back(static_cast<std::uint8_t>(kEpcAt + a.epc.size() + frame::kCrcSize - 1));
  f.push_back(address);
  f.push_back(kActiveFrameCommand);
  f.push_back(0);
  f.push_back(static_cast<std::uint8_t>(a.sequence >> 8));
  f.push_back(static_cast<std::uint8_t>(a.sequence));
  f.push_back(a.antenna);
  f.push_back(static_cast<std::uint8_t>(a.epc.size()));
  f.insert(f.end(), a.epc.begin(), a.epc.end());
  // Room for the CRC is made before data() is taken, since a resize may move the buffer. The CRC
  // covers everything in front of its own bytes.
  f.resize(f.size() + frame::kCrcSize);
  store_crc(f.data() + f.size() - frame::kCrcSize, crc16(f.data(), f.size() - frame::kCrcSize));
  return f;
}

std::optional<ActiveFrame> decode_active_frame(const std::vector<std::uint8_t>& f) {
  // The size is checked first, so that the fixed fields below can be read.
  if (f.size() < kEpcAt + frame::kCrcSize || f[frame::kCmd] != kActiveFrameCommand) {
    return std::nullopt;
  }
  const std::size_t epc_length = f[kEpcLengthAt];
  if (kEpcAt + epc_length + frame::kCrcSize != f.size()) return std::nullopt;
  return ActiveFrame{
      static_cast<std::uint16_t>(f[kSequenceAt] << 8 | f[kSequenceAt + 1]), f[kAntennaAt],
      std::vector<std::uint8_t>(f.begin() + kEpcAt,
                                f.begin() + static_cast<std::ptrdiff_t>(kEpcAt + epc_length))};
}

}  // namespace quorlin::tools

// Tags out of what a reader sends: the records of an inventory or of a
// buffer read (an EPC-length byte, then the EPC), and the frames a reader
// in active mode sends by itself. Bytes from a reader are untrusted: a
// record that does not hold together gives no tag and is counted.
#ifndef QUORLIN_TOOLS_GATEWAY_TAG_READS_H_
#define QUORLIN_TOOLS_GATEWAY_TAG_READS_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlin::gateway {

struct SeenTag {
  std::string epc;  // upper-case hex
  int antenna = 0;
};

// An EPC is 1 to 31 words; anything longer is not a tag.
inline constexpr std::size_t kMaxEpcBytes = 62;

struct Records {
  std::vector<SeenTag> tags;
  std::size_t malformed = 0;  // records that gave no tag
};

// Records laid end to end, each tagged with antenna.
Records split_records(const std::uint8_t* records, std::size_t size, int antenna);

// The tag of one whole active-mode frame (tools/common/active_frame.h; its
// CRC already checked), or nothing for any other frame.
std::optional<SeenTag> active_frame_tag(const std::vector<std::uint8_t>& frame);

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_TAG_READS_H_

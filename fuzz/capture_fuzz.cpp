// libFuzzer target over the pcapng reader: any file, however hostile, is
// read up to its last whole block or refused, never past its bytes (the
// input is exactly its size, so ASan sees any over-read); each packet read
// is decoded frame by frame as quorlin decode prints it, in both
// directions.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "frame/pcapng.h"
#include "tools/cli/capture_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> file(data, data + size);
  const quorlin::pcapng::Capture capture = quorlin::pcapng::read_capture(file);
  unsigned sum = 0;
  for (const auto& packet : capture.packets) {
    for (std::uint8_t byte : packet.frame) sum += byte;
    for (const bool request : {true, false}) {
      const quorlin::cli::DecodedPacket decoded =
          quorlin::cli::decode_packet(packet.frame, request);
      sum += static_cast<unsigned>(decoded.summary.size() + decoded.frames.dump().size());
    }
    sum += static_cast<unsigned>(packet.comment.size());
  }
  for (const auto& interface : capture.interfaces)
    sum += static_cast<unsigned>(interface.name.size());
  return sum == 0xFFFFFFFFu ? -1 : 0;
}

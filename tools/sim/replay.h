// Replaying a capture: each request is answered with the reply that the
// capture recorded for the same request bytes, in the order recorded, with
// the recorded delay or at once. A capture's requests are masked (secret
// bytes 00, the CRC recomputed); a recorded request marked masked matches a
// live one whose bytes differ only where it has 00, and in the CRC.
#ifndef QUORLIN_TOOLS_SIM_REPLAY_H_
#define QUORLIN_TOOLS_SIM_REPLAY_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/sim/reader_model.h"

namespace quorlin::sim {

class Replay {
 public:
  // Reads the capture's request and reply pairs; false, with error set,
  // for a file that cannot be read or is not a capture.
  bool load(const std::vector<std::uint8_t>& file, bool fast, std::string* error);
  bool load_file(const std::string& path, bool fast, std::string* error);

  // The recorded answer to this request: the first not yet used of those
  // recorded for it, from where the last match was on. Nothing when the
  // capture holds none.
  std::optional<std::vector<Chunk>> answer(const Bytes& request);

  std::size_t exchanges() const { return exchanges_.size(); }

 private:
  struct Exchange {
    Bytes request;
    bool masked;
    std::vector<Chunk> reply;  // empty: the reader said nothing
    bool used = false;
  };
  static bool matches(const Exchange& recorded, const Bytes& request);
  std::vector<Exchange> exchanges_;
  std::size_t next_ = 0;
};

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_REPLAY_H_

// Faults that the simulated reader can inject into its replies, per command.
#ifndef QUORLIN_TOOLS_SIM_FAULTS_H_
#define QUORLIN_TOOLS_SIM_FAULTS_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quorlin::sim {

struct Fault {
  std::uint32_t delay_ms = 0;           // before the first byte
  std::uint32_t pieces = 1;             // the reply split into this many pieces
  std::uint32_t gap_ms = 0;             // between pieces
  bool bad_crc = false;                 // CRC bytes damaged
  std::optional<std::uint8_t> recmd{};  // another command echoed
  std::optional<std::uint8_t> status{};
  std::optional<std::uint8_t> address{};  // reply from another address
  std::vector<std::uint8_t> extra{};      // bytes sent right after the reply
  std::vector<std::uint8_t> prefix{};     // bytes sent right before the reply
  bool silent = false;                    // no reply at all
  std::uint32_t skip = 0;                 // replies answered normally before the fault applies
  std::uint32_t times = 0;                // replies it applies to; 0 for all
  // The answer's last frame is cut right after its Status byte; the rest
  // follows this many ms later.
  std::optional<std::uint32_t> cut_ms{};
};

// Parses "CMD:key=value,...", for example "0x21:pieces=3,gap=20" or
// "0x21:silent". Keys: delay, pieces, gap, crc, recmd, status, address,
// extra (hex), prefix (hex), silent, skip, times, cut. False with *error set on bad input.
bool parse_fault(const std::string& text, std::uint8_t* command, Fault* fault, std::string* error);

}  // namespace quorlin::sim

#endif  // QUORLIN_TOOLS_SIM_FAULTS_H_

// What the LLRP face asks of the reader behind it. The gateway answers
// with the reader's worker; the tests with a fake. The face never sees the
// library or the link.
#ifndef QUORLIN_TOOLS_GATEWAY_LLRP_READER_ACCESS_H_
#define QUORLIN_TOOLS_GATEWAY_LLRP_READER_ACCESS_H_

#include <cstdint>
#include <optional>
#include <vector>

#include "tools/gateway/llrp/encode.h"
#include "tools/gateway/llrp/operations.h"

namespace quorlin::llrp {

struct InventoryRound {
  std::uint8_t antenna_mask = 0;  // bit n is antenna n + 1; 0: every antenna
  std::optional<std::uint8_t> session;
  std::uint8_t q = 4;
  std::optional<TagMask> mask;  // pointer in bits, as the reader's mask takes it
};

struct TagRead {
  std::vector<std::uint8_t> epc;
  std::uint16_t antenna = 1;
  // When the reader's reply came in (wall clock, us); 0: the session's now.
  std::uint64_t seen_utc_us = 0;
};

enum class AccessOutcome { kOk, kTagError, kNoTag, kReaderError, kRefused };

class ReaderAccess {
 public:
  virtual ~ReaderAccess() = default;
  virtual ReaderDescription describe() = 0;
  // One inventory round; false when the reader failed (not for no tags).
  virtual bool inventory(const InventoryRound& round, std::vector<TagRead>& reads) = 0;
  // The reader's power in dBm × 100, one of describe()'s levels.
  virtual bool set_power(std::int16_t centi_dbm) = 0;
  virtual AccessOutcome read(const std::vector<std::uint8_t>& epc, std::uint8_t bank,
                             std::uint16_t word, std::uint16_t count, std::uint32_t password,
                             std::vector<std::uint16_t>& words) = 0;
  virtual AccessOutcome write(const std::vector<std::uint8_t>& epc, std::uint8_t bank,
                              std::uint16_t word, const std::vector<std::uint16_t>& words,
                              std::uint32_t password) = 0;
  virtual AccessOutcome lock(const std::vector<std::uint8_t>& epc, const LockPayload& payload,
                             std::uint32_t password) = 0;
  virtual AccessOutcome kill(const std::vector<std::uint8_t>& epc, std::uint32_t password) = 0;
};

}  // namespace quorlin::llrp

#endif  // QUORLIN_TOOLS_GATEWAY_LLRP_READER_ACCESS_H_

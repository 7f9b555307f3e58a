// quorlin inventory in a field too large for one reply: where the reply
// outgrows the record buffer, the field is taken in parts by EPC mask bits
// (tools/common/split_inventory.h) and the parts' tags joined, each once.
#ifndef QUORLIN_TOOLS_CLI_FIELD_INVENTORY_H_
#define QUORLIN_TOOLS_CLI_FIELD_INVENTORY_H_

#include <nlohmann/json.hpp>
#include <vector>

#include "tools/cli/commands.h"
#include "tools/cli/progress.h"
#include "tools/common/split_inventory.h"

namespace quorlin::cli {

// The target's tags, in as many parts as it takes; ResultOk, or the first
// failing part's result (ResultCommError with last_receive_overflowed()
// when even the longest mask overflowed). *split says how it went;
// progress, when given, counts the parts.
int inventory_field(Connection& connection, const InventoryTarget& target,
                    std::vector<TagRecord>* tags, tools::SplitSummary* split,
                    Progress* progress = nullptr);

// The split as --json shows it: {"parts": N, "splits": S, "inferred_parts": I,
// "deepest_mask_bits": B}; N + I = 2 S + 1.
nlohmann::json split_json(const tools::SplitSummary& split);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_FIELD_INVENTORY_H_

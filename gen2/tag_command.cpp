/*
 * Lays out the request data of a tag-addressed command in one fixed order, then leaves the
 * exchange to run_with_slots.
 */
#include "gen2/tag_command.h"

namespace quorlin::gen2 {

int run_tag_command(const CommandRules& rules, std::uint8_t* reader_address,
                    const TagTarget& target, Fields before, Fields fields, std::int32_t* tag_error,
                    int port_index, Outputs outputs) {
  // Checked before anything is built: a length byte of 32 would otherwise append 64 EPC bytes.
  if (!target.valid()) return ResultParameterError;
  RequestData request{before};
  request.add(target.epc_words);
  if (!target.by_mask()) request.add(words_field(target.epc, target.epc_words));
  request.add(fields);
  if (target.by_mask()) add_select_mask(request, target.mask);
  return run_with_slots(rules, reader_address, request, port_index, outputs, tag_error);
}

}  // namespace quorlin::gen2

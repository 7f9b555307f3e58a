// The request of the full inventory, which the inventory into the reader's
// own buffer sends as well: two parameter bytes, then a mask block, a pair
// block and a triple block, each only when its switch byte is exactly 1.
#ifndef QUORLIN_GEN2_INVENTORY_REQUEST_H_
#define QUORLIN_GEN2_INVENTORY_REQUEST_H_

#include <cstdint>

#include "protocol/request_data.h"
#include "protocol/select_mask.h"

namespace quorlin::gen2 {

// An optional block is sent only when its switch byte is exactly this.
inline constexpr std::uint8_t kSwitchOn = 1;

// The inventory arguments between ReaderAddress and the outputs, in their
// order.
struct InventoryArguments {
  std::uint8_t param0;
  std::uint8_t param1;
  SelectMask mask;
  std::uint8_t mask_switch;
  std::uint8_t pair[2];
  std::uint8_t pair_switch;
  std::uint8_t triple[3];
  std::uint8_t triple_switch;
};

inline RequestData inventory_request(const InventoryArguments& a) {
  RequestData request{a.param0, a.param1};
  if (a.mask_switch == kSwitchOn) add_select_mask(request, a.mask);
  if (a.pair_switch == kSwitchOn) request.add({a.pair[0], a.pair[1]});
  if (a.triple_switch == kSwitchOn) request.add({a.triple[0], a.triple[1], a.triple[2]});
  return request;
}

}  // namespace quorlin::gen2

#endif  // QUORLIN_GEN2_INVENTORY_REQUEST_H_

// GetInventoryDataFromPort1: gathers every frame of a multi-frame reply.
#ifndef QUORLIN_GEN2_INVENTORY_RECEIVE_H_
#define QUORLIN_GEN2_INVENTORY_RECEIVE_H_

#include "link/gather.h"

namespace quorlin {

// Ends when a whole frame with a Status other than 3 and 4 closes the
// gathered bytes; 1000 ms of silence (1500 on TCP), 2 x T + 5000 ms in all.
extern const ReceivePolicy kInventoryReceive;

}  // namespace quorlin

#endif  // QUORLIN_GEN2_INVENTORY_RECEIVE_H_

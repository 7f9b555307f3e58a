// GetDataFromPort: the generic single-frame receive.
#include "api/quorlin.h"
#include "link/gather.h"

int GetDataFromPort(unsigned char* buffer, int* length, int PortIndex) {
  return quorlin::gather_reply(quorlin::kGenericReceive, buffer, length, PortIndex);
}

// Storage for the module-wide state; all of it is static and starts cleared.
#include "link/frame_buffers.h"
#include "link/port_table.h"

namespace quorlin {

constinit PortTableType PortTable = initial_port_table();

std::uint8_t RequestFrame[kMaxFrameSize];
std::uint8_t ResponseFrame[kResponseFrameSize];
std::int32_t ResponseLength = 0;
std::int32_t InventoryWaitFlag = 0;
std::uint8_t InventoryScanTime = 0;

}  // namespace quorlin

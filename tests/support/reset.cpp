#include "tests/support/reset.h"

#include <algorithm>

#include "link/frame_buffers.h"
#include "link/port_table.h"
#include "platform/fake/fake_platform.h"

namespace quorlin::test {

void reset_library(std::uint32_t start_tick) {
  fake::reset(start_tick);
  PortTable.handle.fill(platform::kInvalidHandle);
  PortTable.socket.fill(platform::kInvalidSocket);
  PortTable.open_flag.fill(0);
  PortTable.usb_slot_flag.fill(0);
  std::fill(std::begin(ResponseFrame), std::end(ResponseFrame), 0);
  std::fill(std::begin(RequestFrame), std::end(RequestFrame), 0);
  ResponseLength = 0;
  InventoryWaitFlag = 0;
  InventoryScanTime = 0;
}

}  // namespace quorlin::test

// Each link's own scan time: learned from that link's probe, it stretches
// only that link's inventories.
#include <gtest/gtest.h>

#include <vector>

#include "api/quorlin.h"
#include "link/module_state.h"
#include "tests/support/library_state.h"

namespace quorlin {
namespace {

// Reader information whose data byte 7, the scan time, is scan_time.
std::vector<std::uint8_t> information(std::uint8_t scan_time) {
  return test::reply(0x00, 0x21, 0x00, {3, 1, 15, 2, 0x3E, 0, 0x1E, scan_time, 1, 0, 0, 0});
}

class ScanTime : public test::LibraryTest {};

TEST_F(ScanTime, EachLinkStretchesItsInventoriesByItsOwnScanTime) {
  struct Link {
    int com;
    std::uint8_t scan_time;
    std::uint64_t limit_ms;  // 2 x scan time + 5000
  };
  const Link links[] = {{3, 10, 7000}, {4, 30, 11000}};
  fake::ScriptedPeer peers[2];
  for (int i = 0; i < 2; ++i) {
    fake::SerialDevice& device = fake::serial_device(links[i].com);
    device.link.set_peer(&peers[i]);
    peers[i].add_answer(information(links[i].scan_time));
    // An inventory reply that starts and never ends.
    peers[i].add_answer({0x20, 0x00, 0x01, 0x03});
    unsigned char address = 0xFF;
    int index = 0;
    ASSERT_EQ(OpenComPort(links[i].com, &address, 5, &index), ResultOk);
  }
  for (const Link& link : links) {
    SCOPED_TRACE(link.com);
    EXPECT_EQ(Module.InventoryScanTime[static_cast<std::size_t>(link.com)], link.scan_time);
    unsigned char address = 0xFF;
    unsigned char none[2] = {};
    std::vector<unsigned char> records(6000);
    unsigned char first = 0;
    int bytes = 0;
    int tags = 0;
    const std::uint64_t start = fake::elapsed_ms();
    EXPECT_EQ(Inventory_G2(&address, 4, 0, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0, records.data(),
                           &first, &bytes, &tags, link.com),
              ResultCommError);
    const std::uint64_t took = fake::elapsed_ms() - start;
    EXPECT_GT(took, link.limit_ms);
    EXPECT_LT(took, link.limit_ms + 600);
  }
}

}  // namespace
}  // namespace quorlin

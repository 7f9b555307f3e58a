// Puts the library's module-wide state and the fake platform back to their
// load-time state, so that each test starts as a freshly loaded library.
#ifndef QUORLIN_TESTS_SUPPORT_LIBRARY_STATE_H_
#define QUORLIN_TESTS_SUPPORT_LIBRARY_STATE_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "link/module_state.h"
#include "link/port_table.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/reset.h"

namespace quorlin::test {

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_library(); }
};

// A reply frame with a correct CRC: Len, Adr, reCmd, Status, data, CRC.
std::vector<std::uint8_t> reply(std::uint8_t address, std::uint8_t command, std::uint8_t status,
                                std::vector<std::uint8_t> data = {});

// A request frame with a correct CRC: Len, Adr, Cmd, data, CRC.
std::vector<std::uint8_t> request(std::uint8_t address, std::uint8_t command,
                                  std::vector<std::uint8_t> data = {});

// One link of each transport, at fixed indexes, for tests run on all three.
enum class LinkKind { kSerial, kTcp, kUsb };
inline constexpr int kTestCom = 3;
inline constexpr int kTestTcpPort = 6000;
inline constexpr int kTestUsbIndex = 256;
const char* link_kind_name(LinkKind kind);
int port_of(LinkKind kind);
// Opens the link of that kind without a probe; its far side.
fake::Link& open_link(LinkKind kind);

// Opens COM n on the fake platform without a probe (OpenCom alone).
fake::Link& open_serial(int com);
// Connects TCP port on the fake platform without a probe (OpenNet alone).
fake::Link& open_tcp(int port, const char* ip = "127.0.0.1");
// Puts a fake USB reader's handle into the entry of index 256 and up.
fake::Link& open_usb(int port_index, const char* path = "usb-reader-1");

// A freshly loaded library with COM `Com` open (no probe) and `peer_`
// answering on its far side: where most command tests start.
template <int Com, class Peer = fake::ScriptedPeer>
class SerialPeerTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    link_ = &open_serial(Com);
    link_->set_peer(&peer_);
  }
  fake::Link* link_ = nullptr;
  Peer peer_;
};

// The same over each transport in turn, the kind being the test's parameter.
template <class Peer = fake::ScriptedPeer>
class LinkPeerTest : public LibraryTest, public ::testing::WithParamInterface<LinkKind> {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    link_ = &open_link(GetParam());
    link_->set_peer(&peer_);
  }
  int port() const { return port_of(GetParam()); }
  fake::Link* link_ = nullptr;
  Peer peer_;
};

}  // namespace quorlin::test

#endif  // QUORLIN_TESTS_SUPPORT_LIBRARY_STATE_H_

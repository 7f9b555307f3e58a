// SetBaudRate: the reader's rate changes, and on a serial link the host port
// follows it whatever the Status.
#include <gtest/gtest.h>

#include <vector>

#include "api/quorlin.h"
#include "link/module_state.h"
#include "link/serial_settings.h"
#include "tests/support/library_state.h"

namespace quorlin {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kCom = 3;
constexpr std::uint8_t kCmd = 0x28;
constexpr std::uint32_t kOpenRate = 57600;  // open_serial opens with code 5
constexpr unsigned kClearOnly = platform::kPurgeTxClear | platform::kPurgeRxClear;

// The time-outs as the interface documents them, written out here rather
// than taken from the library's constants: after an open, a read ends 10 ms
// after the last byte, with 5 ms per byte plus 10 ms in all; after a baud
// change, 15 ms after a byte and 10 ms per byte plus 10 ms; writes take 20 ms
// per byte plus 20 ms.
constexpr platform::SerialTimeouts kDocumentedOpenTimeouts{10, 5, 10, 20, 20};
constexpr platform::SerialTimeouts kDocumentedBaudChangeTimeouts{15, 10, 10, 20, 20};

bool same(const platform::SerialTimeouts& a, const platform::SerialTimeouts& b) {
  return a.read_interval_ms == b.read_interval_ms &&
         a.read_total_multiplier_ms == b.read_total_multiplier_ms &&
         a.read_total_constant_ms == b.read_total_constant_ms &&
         a.write_total_multiplier_ms == b.write_total_multiplier_ms &&
         a.write_total_constant_ms == b.write_total_constant_ms;
}

class ConfigBaudRate : public test::SerialPeerTest<kCom> {
 protected:
  void SetUp() override {
    SerialPeerTest::SetUp();
    Module.PortTable.open_flag[kCom] = 1;
  }
  fake::SerialDevice& device() { return fake::serial_device(kCom); }
  int set(std::uint8_t code, Bytes reply) {
    peer_.add_answer(std::move(reply), 2);
    return SetBaudRate(&address_, code, kCom);
  }
  // The port as the open left it: its rate, time-outs, and the send's purge.
  void expect_untouched() {
    EXPECT_EQ(device().baud, kOpenRate);
    EXPECT_TRUE(same(device().timeouts, kOpenTimeouts));
    EXPECT_TRUE(same(device().timeouts, kDocumentedOpenTimeouts));
    EXPECT_EQ(device().last_purge, platform::kPurgeAll);
  }

  unsigned char address_ = 0x00;
};

TEST_F(ConfigBaudRate, HostFollowsEveryCode) {
  struct Case {
    std::uint8_t code;
    std::uint32_t rate;
  };
  for (const Case& c : {Case{0, 9600}, Case{1, 19200}, Case{2, 38400}, Case{5, 57600},
                        Case{6, 115200}, Case{9, kOpenRate}, Case{255, kOpenRate}}) {
    SCOPED_TRACE(int{c.code});
    device().baud = kOpenRate;
    EXPECT_EQ(set(c.code, test::reply(0x07, kCmd, 0)), ResultOk);
    EXPECT_EQ(link_->writes().back(), test::request(0x00, kCmd, {c.code}));
    EXPECT_EQ(device().baud, c.rate);
    EXPECT_TRUE(same(device().timeouts, kBaudChangeTimeouts));
    EXPECT_TRUE(same(device().timeouts, kDocumentedBaudChangeTimeouts));
    EXPECT_EQ(device().last_purge, kClearOnly);
    EXPECT_EQ(address_, 0x00) << "never written back";
  }
}

TEST_F(ConfigBaudRate, CodesThreeAndFourReachTheReaderButNotTheHost) {
  for (const std::uint8_t code : {std::uint8_t{3}, std::uint8_t{4}}) {
    SCOPED_TRACE(int{code});
    EXPECT_EQ(set(code, test::reply(0x07, kCmd, 0)), ResultParameterError);
    EXPECT_EQ(link_->writes().back(), test::request(0x00, kCmd, {code}));
    expect_untouched();
  }
}

TEST_F(ConfigBaudRate, RepliesTheHostFollows) {
  struct Case {
    const char* name;
    Bytes reply;
    int result;
  };
  for (const Case& c : {Case{"nonzero_status", test::reply(0x07, kCmd, 0x05), 0x05},
                        Case{"other_echo", test::reply(0x07, 0x99, 0), ResultOk}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(set(6, c.reply), c.result);
    EXPECT_EQ(device().baud, 115200u);
    EXPECT_EQ(address_, 0x00);
  }
}

TEST_F(ConfigBaudRate, NoGoodReplyLeavesThePortAlone) {
  Bytes bad_crc = test::reply(0x07, kCmd, 0);
  bad_crc.back() ^= 0x01;
  EXPECT_EQ(set(6, bad_crc), ResultCrcError);
  expect_untouched();
  EXPECT_EQ(SetBaudRate(&address_, 6, kCom), ResultCommError) << "no reply";
  expect_untouched();
}

TEST_F(ConfigBaudRate, RefusedSettingsCloseThePort) {
  for (const bool line : {true, false}) {
    SCOPED_TRACE(line ? "line" : "timeouts");
    test::reset_library();
    link_ = &test::open_serial(kCom);
    link_->set_peer(&peer_);
    Module.PortTable.open_flag[kCom] = 1;
    (line ? device().line_fails : device().timeouts_fail) = true;
    EXPECT_EQ(set(6, test::reply(0x07, kCmd, 0)), ResultCommError);
    EXPECT_FALSE(device().is_open);
    EXPECT_EQ(Module.PortTable.handle[kCom], platform::kInvalidHandle);
    EXPECT_EQ(Module.PortTable.open_flag[kCom], 0);
  }
}

TEST_F(ConfigBaudRate, OtherLinksGiveTheStatusAndTouchNoHostSetting) {
  for (const test::LinkKind kind : {test::LinkKind::kTcp, test::LinkKind::kUsb}) {
    SCOPED_TRACE(test::link_kind_name(kind));
    fake::Link& link = test::open_link(kind);
    fake::ScriptedPeer peer;
    link.set_peer(&peer);
    for (const std::uint8_t code : {std::uint8_t{3}, std::uint8_t{6}}) {
      peer.add_answer(test::reply(0x07, kCmd, 0x05), 2);
      EXPECT_EQ(SetBaudRate(&address_, code, test::port_of(kind)), 0x05);
    }
    expect_untouched();
    EXPECT_EQ(address_, 0x00);
  }
}

}  // namespace
}  // namespace quorlin

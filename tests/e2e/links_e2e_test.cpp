// The scenarios every transport shares, one table over serial (a pty), TCP
// (loopback) and USB (the driver stand-in): open, information, close and
// open again; a reply that arrives in pieces.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "api/quorlin.h"
#include "tests/support/read_information.h"
#include "tests/support/sim_process.h"
#include "tests/support/temp_path.h"

namespace {

using quorlin::test::SimProcess;

constexpr unsigned char kBaud57600 = 5;
constexpr int kCom = 20;
constexpr int kFirstUsbIndex = 256;

enum class Kind { kSerial, kTcp, kUsb };

// One link of a kind to a simulator that this object starts and stops.
class Link {
 public:
  explicit Link(Kind kind) : kind_(kind) {}
  Link(const Link&) = delete;
  Link& operator=(const Link&) = delete;
  ~Link() {
    close();
    (void)SetComPortDevice(kCom, nullptr);
    (void)SetUsbDriverDirectory(nullptr);
    if (!folder_.empty()) {
      sim_.stop();
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    }
  }

  // Starts the simulator with these arguments besides the transport's own.
  bool start(std::vector<std::string> args) {
    if (kind_ == Kind::kSerial) args.push_back("--pty");
    if (kind_ == Kind::kTcp) args.insert(args.end(), {"--tcp", "0"});
    if (kind_ == Kind::kUsb) {
      std::string folder = quorlin::test::temp_template("quorlin-links-usb");
      if (mkdtemp(folder.data()) == nullptr) return false;
      folder_ = folder;
      args.insert(args.end(), {"--usb", folder_});
    }
    if (!sim_.start(args)) return false;
    if (kind_ == Kind::kSerial) return SetComPortDevice(kCom, sim_.pty().c_str()) == ResultOk;
    if (kind_ == Kind::kUsb) return SetUsbDriverDirectory(folder_.c_str()) == ResultOk;
    return true;
  }
  // The index the open gives: the COM number, the TCP port, or the first
  // USB index.
  int expected_index() const {
    if (kind_ == Kind::kSerial) return kCom;
    if (kind_ == Kind::kTcp) return sim_.tcp_port();
    return kFirstUsbIndex;
  }
  int open(unsigned char* address, int* index) {
    int result = ResultCommError;
    if (kind_ == Kind::kSerial) result = OpenComPort(kCom, address, kBaud57600, index);
    if (kind_ == Kind::kTcp) result = OpenNetPort(sim_.tcp_port(), "127.0.0.1", address, index);
    if (kind_ == Kind::kUsb) result = OpenUSBPort(address, index);
    if (result == ResultOk) open_ = *index;
    return result;
  }
  int close() {
    if (open_ < 0) return ResultOk;
    const int index = open_;
    open_ = -1;
    if (kind_ == Kind::kSerial) return CloseSpecComPort(index);
    if (kind_ == Kind::kTcp) return CloseNetPort(index);
    return CloseUSBPort(index);
  }

 private:
  Kind kind_;
  SimProcess sim_;
  std::string folder_;
  int open_ = -1;
};

struct LinkCase {
  const char* name;
  Kind kind;
  // The fault that cuts the reader-information reply into pieces: the probe
  // is answered whole where it says skip=1.
  const char* pieces;
};
void PrintTo(const LinkCase& c, std::ostream* out) {
  *out << c.name;
}

class Links : public ::testing::TestWithParam<LinkCase> {};

TEST_P(Links, OpenInformationCloseAndOpenAgain) {
  Link link(GetParam().kind);
  ASSERT_TRUE(link.start({"--address", "7"}));
  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(link.open(&address, &index), ResultOk);
  EXPECT_EQ(index, link.expected_index());
  EXPECT_EQ(address, 7) << "learnt from the probe";
  quorlin::test::Information info;
  EXPECT_EQ(info.read(&address, index), ResultOk);
  EXPECT_EQ(info.bytes[7], 0x0A) << "the scan time";
  EXPECT_EQ(link.close(), ResultOk);
  // Closed, the link can be opened again at once, at the same index.
  ASSERT_EQ(link.open(&address, &index), ResultOk);
  EXPECT_EQ(index, link.expected_index());
  EXPECT_EQ(quorlin::test::read_information(index), ResultOk);
  EXPECT_EQ(link.close(), ResultOk);
}

TEST_P(Links, ReplyInPieces) {
  Link link(GetParam().kind);
  ASSERT_TRUE(link.start({"--fault", GetParam().pieces}));
  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(link.open(&address, &index), ResultOk);
  quorlin::test::Information info;
  EXPECT_EQ(info.read(&address, index), ResultOk);
  EXPECT_EQ(info.bytes[0], 0x03);
  EXPECT_EQ(link.close(), ResultOk);
}

INSTANTIATE_TEST_SUITE_P(
    Transports, Links,
    ::testing::Values(LinkCase{"serial", Kind::kSerial, "0x21:pieces=3,gap=30,skip=1"},
                      LinkCase{"tcp", Kind::kTcp, "0x21:pieces=4,gap=25"},
                      LinkCase{"usb", Kind::kUsb, "0x21:pieces=3,gap=30,skip=1"}),
    [](const auto& test_info) { return std::string(test_info.param.name); });

}  // namespace

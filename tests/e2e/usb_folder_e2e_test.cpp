// Finding readers in the USB driver's folder on every word size: a 32-bit
// build lists the folder and looks at its entries with 64-bit file offsets
// and inode numbers, or readdir() and stat() fail with EOVERFLOW on file
// systems whose directory offsets are hashes (ext4, and any under a 64-bit
// kernel's emulator), and no reader is ever found.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "api/quorlin.h"
#include "tests/support/cli_process.h"
#include "tests/support/read_information.h"
#include "tests/support/sim_process.h"

namespace {

namespace fs = std::filesystem;

class UsbFolderE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quorlin-usb-folder.XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    // Entries the listing must pass over, before and after the reader's.
    std::ofstream(folder_ + "/a-plain-file") << "not a socket";
    std::ofstream(folder_ + "/zz-plain-file") << "not a socket";
    fs::create_directory(folder_ + "/m-folder");
  }
  void TearDown() override {
    (void)CloseUSBPort(256);
    (void)SetUsbDriverDirectory(nullptr);
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
  }
  std::string folder_;
};

TEST_F(UsbFolderE2E, LibraryAndCliFindTheReaderAmongOtherEntries) {
  quorlin::test::SimProcess sim;
  ASSERT_TRUE(sim.start({"--usb", folder_}));
  ASSERT_EQ(SetUsbDriverDirectory(folder_.c_str()), ResultOk);
  unsigned char address = 0xFF;
  int index = 0;
  ASSERT_EQ(OpenUSBPort(&address, &index), ResultOk);
  EXPECT_EQ(index, 256);
  EXPECT_EQ(quorlin::test::read_information(index), ResultOk);
  ASSERT_EQ(CloseUSBPort(index), ResultOk);

  // The CLI lists the folder itself too, to say why an open failed.
  const auto found = quorlin::test::run_cli({"--usb", "--usb-dir", folder_, "info"});
  EXPECT_EQ(found.exit_code, 0) << found.output;
  sim.stop();
  const auto gone = quorlin::test::run_cli({"--usb", "--usb-dir", folder_, "info"});
  EXPECT_EQ(gone.exit_code, 3) << gone.output;
  EXPECT_NE(gone.output.find("no USB reader in " + folder_), std::string::npos) << gone.output;
}

}  // namespace

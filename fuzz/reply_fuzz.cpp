// Any bytes a reader might send, fed to the multi-frame inventory walk, the
// generic receive and the reply unpacking on the fake platform. Run under
// ASan and UBSan: every caller buffer is exactly its documented size.
//
// Input: one byte choosing the command and the link, one byte giving the
// piece size, then the reply bytes, delivered in pieces 7 ms apart.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "api/quorlin.h"
#include "link/frame_buffers.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/reset.h"

namespace {

using quorlin::fake::Link;

constexpr int kCom = 1;
constexpr int kTcpPort = 4000;

Link& open_link(bool tcp) {
  if (tcp) {
    Link& link = quorlin::fake::tcp_endpoint("127.0.0.1", kTcpPort).link;
    (void)OpenNet(kTcpPort, "127.0.0.1");
    return link;
  }
  Link& link = quorlin::fake::serial_device(kCom).link;
  (void)OpenCom(kCom, 5);
  return link;
}

void run_command(std::uint8_t which, int port) {
  unsigned char address = 0;
  unsigned char none[32] = {};
  unsigned char password[4] = {};
  int tag_error = 0;
  switch (which % 5) {
    case 0: {
      std::vector<unsigned char> records(6000);
      unsigned char first = 0;
      int bytes = 0;
      int tags = 0;
      (void)Inventory_G2(&address, 4, 0, 0, none, 0, none, 0, 0, 0, 0, 0, 0, 0, 0, records.data(),
                         &first, &bytes, &tags, port);
      break;
    }
    case 1: {
      std::vector<unsigned char> data(250);
      (void)ReadData_G2(&address, none, 6, 3, 0, 4, password, 0, none, 0, none, data.data(),
                        &tag_error, port);
      break;
    }
    case 2: {
      std::vector<unsigned char> data(249);
      int first = 0;
      (void)SingleTagInventory_G2(&address, data.data(), nullptr, &first, port);
      break;
    }
    case 3: {
      std::vector<unsigned char> info(12);
      (void)GetReaderInformation(&address, &info[0], &info[2], &info[3], &info[4], &info[5],
                                 &info[6], &info[7], &info[8], &info[9], &info[10], &info[11],
                                 port);
      break;
    }
    default: {
      std::vector<unsigned char> records(6000);
      int bytes = 0;
      int tags = 0;
      unsigned char middle = 0;
      (void)Fast_EPC_Inventory_G2(&address, 0, 0, 0, 0, &middle, records.data(), &bytes, &tags,
                                  port);
      break;
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  quorlin::test::reset_library();
  const bool tcp = (data[0] & 0x80) != 0;
  Link& link = open_link(tcp);
  const std::size_t piece = data[1] == 0 ? size : data[1];
  std::uint32_t delay = 0;
  for (std::size_t at = 2; at < size; at += piece, delay += 7) {
    const std::size_t end = at + piece < size ? at + piece : size;
    link.deliver(std::vector<std::uint8_t>(data + at, data + end), delay);
  }
  run_command(data[0], tcp ? kTcpPort : kCom);
  return 0;
}

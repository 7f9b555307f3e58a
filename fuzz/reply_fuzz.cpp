// Any bytes a reader might send, fed to every registered command on the fake
// platform. Run under ASan and UBSan.
//
// Input: one byte choosing the link (serial, TCP, USB), one choosing the
// command, one giving the piece size, then the reply bytes, delivered in
// pieces 7 ms apart.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "api/quorlin.h"
#include "fuzz/fuzz_case.h"
#include "platform/fake/fake_platform.h"
#include "tests/support/reset.h"

namespace quorlin::fuzz {
namespace {

struct Case {
  std::string name;
  CaseFunction run;
};

std::map<unsigned, Case>& cases() {
  static std::map<unsigned, Case> all;
  return all;
}

const Case& case_for(std::uint8_t selector) {
  const auto it = cases().find(selector);
  if (it != cases().end()) return it->second;
  auto any = cases().begin();
  std::advance(any, selector % cases().size());
  return any->second;
}

constexpr int kCom = 1;
constexpr int kTcpPort = 4000;
constexpr int kUsbIndex = 256;
constexpr std::size_t kHeaderSize = 3;

// Opens a link of the kind chosen; its far side and its index.
std::pair<fake::Link*, int> open_link(std::uint8_t choice) {
  switch (choice % 3) {
    case 0: {
      fake::Link& link = fake::serial_device(kCom).link;
      (void)OpenCom(kCom, 5);
      return {&link, kCom};
    }
    case 1: {
      fake::Link& link = fake::tcp_endpoint("127.0.0.1", kTcpPort).link;
      (void)OpenNet(kTcpPort, "127.0.0.1");
      return {&link, kTcpPort};
    }
    default: {
      fake::UsbReader& reader = fake::add_usb_reader("usb-fuzz");
      // Fewer polls of a silent driver: the same rules, fewer passes.
      reader.empty_query_ms = 25;
      fake::Link& link = reader.link;
      int slot = 0;
      (void)OpenUSB(&slot);
      return {&link, kUsbIndex};
    }
  }
}

}  // namespace

bool register_case(unsigned selector, const std::string& name, CaseFunction run) {
  if (!cases().emplace(selector, Case{name, run}).second) {
    std::fprintf(stderr, "fuzz case %s: selector 0x%02X is taken\n", name.c_str(), selector);
    std::abort();
  }
  return true;
}

}  // namespace quorlin::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorlin::fuzz;
  if (size < kHeaderSize || cases().empty()) return 0;
  quorlin::test::reset_library();
  const auto [link, port] = open_link(data[0]);
  const std::size_t piece = data[2] == 0 ? size : data[2];
  std::uint32_t delay = 0;
  for (std::size_t at = kHeaderSize; at < size; at += piece, delay += 7) {
    const std::size_t end = std::min(at + piece, size);
    link->deliver(std::vector<std::uint8_t>(data + at, data + end), delay);
  }
  case_for(data[1]).run(port);
  return 0;
}

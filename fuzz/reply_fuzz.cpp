// Any bytes a reader might send, fed to every registered command on the fake
// platform. Run under ASan and UBSan.
//
// Input: one byte choosing the link (serial, TCP, USB: its value modulo 3)
// and a fault of that link's device (its value divided by 3; 0: none), one
// choosing the command, one giving the piece size, then the reply bytes,
// delivered in pieces 7 ms apart: from the start on an open link, or from
// the first write when the case opens the link itself.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <set>
#include <string>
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
  Start start;
  CaseFunction run;
};

std::map<unsigned, Case>& cases() {
  static std::map<unsigned, Case> all;
  return all;
}

// Every export name a case calls.
std::set<std::string>& claimed_exports() {
  static std::set<std::string> all;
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
constexpr std::uint32_t kPieceIntervalMs = 7;
constexpr int kLinkKinds = 3;

// The faults a device can have, chosen by the link byte; entry 0 is none.
// The last of each list hangs the line up behind the reply.
using SerialFault = void (*)(fake::SerialDevice&);
using TcpFault = void (*)(fake::TcpEndpoint&);
using UsbFault = void (*)(fake::UsbReader&);

constexpr SerialFault kSerialFaults[] = {
    [](fake::SerialDevice&) {},
    [](fake::SerialDevice& d) { d.open_failures = 1; },
    [](fake::SerialDevice& d) { d.open_failures = -1; },
    [](fake::SerialDevice& d) { d.line_fails = true; },
    [](fake::SerialDevice& d) { d.timeouts_fail = true; },
    [](fake::SerialDevice& d) { d.close_fails = true; },
    [](fake::SerialDevice&) {},
};

constexpr TcpFault kTcpFaults[] = {
    [](fake::TcpEndpoint&) {},
    [](fake::TcpEndpoint& e) { e.listener = fake::Listener::kRefuses; },
    [](fake::TcpEndpoint& e) { e.listener = fake::Listener::kNeverCompletes; },
    [](fake::TcpEndpoint& e) { e.writable = false; },
    [](fake::TcpEndpoint& e) { e.send_failures = 1; },
    [](fake::TcpEndpoint&) { fake::set_socket_creation_fails(true); },
    [](fake::TcpEndpoint&) {},
};

constexpr UsbFault kUsbFaults[] = {
    [](fake::UsbReader&) {},
    [](fake::UsbReader& r) { r.open_fails = true; },
    [](fake::UsbReader&) { fake::set_usb_enumeration_fails(true); },
    [](fake::UsbReader& r) { r.write_outcomes.push_back(platform::UsbOutcome::kTimedOut); },
    [](fake::UsbReader& r) { r.write_outcomes.push_back(platform::UsbOutcome::kWaitFailed); },
    [](fake::UsbReader& r) { r.write_outcomes.push_back(platform::UsbOutcome::kRefused); },
    [](fake::UsbReader& r) { r.query_outcomes.push_back(platform::UsbOutcome::kWaitFailed); },
    [](fake::UsbReader& r) { r.read_outcomes.push_back(platform::UsbOutcome::kRefused); },
    // Writes that never complete take every record in turn.
    [](fake::UsbReader& r) { r.write_completion_ms = fake::kNeverCompletes; },
    // A late read that ignores its cancellation keeps its record.
    [](fake::UsbReader& r) {
      r.read_completion_ms = 200;
      r.ignores_cancel = true;
    },
    [](fake::UsbReader&) {},
};

template <typename Fault, std::size_t N>
std::size_t pick(const Fault (&)[N], std::uint8_t choice, bool& hangs_up) {
  const std::size_t index = (choice / kLinkKinds) % N;
  hangs_up = index == N - 1;
  return index;
}

struct Link {
  fake::Link* far_side;
  int port;
  bool hangs_up;
};

// Makes the device of the link kind chosen, with its fault, and opens it
// when the case starts on an open link.
Link prepare_link(std::uint8_t choice, Start start) {
  const bool open = start == Start::kLinkOpen;
  bool hangs_up = false;
  switch (choice % kLinkKinds) {
    case 0: {
      fake::SerialDevice& device = fake::serial_device(kCom);
      kSerialFaults[pick(kSerialFaults, choice, hangs_up)](device);
      if (open) (void)OpenCom(kCom, 5);
      return {&device.link, kCom, hangs_up};
    }
    case 1: {
      fake::TcpEndpoint& endpoint = fake::tcp_endpoint("127.0.0.1", kTcpPort);
      kTcpFaults[pick(kTcpFaults, choice, hangs_up)](endpoint);
      if (open) (void)OpenNet(kTcpPort, "127.0.0.1");
      return {&endpoint.link, kTcpPort, hangs_up};
    }
    default: {
      fake::UsbReader& reader = fake::add_usb_reader("usb-fuzz");
      // Fewer polls of a silent driver: the same rules, fewer passes.
      reader.empty_query_ms = 25;
      kUsbFaults[pick(kUsbFaults, choice, hangs_up)](reader);
      int slot = 0;
      if (open) (void)OpenUSB(&slot);
      return {&reader.link, kUsbIndex, hangs_up};
    }
  }
}

// The reply bytes in their pieces, each delay counted from the one before.
std::vector<fake::Chunk> pieces_of(const std::uint8_t* data, std::size_t size) {
  std::vector<fake::Chunk> chunks;
  const std::size_t piece = data[2] == 0 ? size : data[2];
  for (std::size_t at = kHeaderSize; at < size; at += piece) {
    const std::size_t end = std::min(at + piece, size);
    chunks.push_back({chunks.empty() ? 0 : kPieceIntervalMs, fake::Bytes(data + at, data + end)});
  }
  return chunks;
}

// Answers the first write with the reply pieces, for a case whose open
// sends the first frame.
class FirstWritePeer : public fake::Peer {
 public:
  FirstWritePeer(std::vector<fake::Chunk> chunks, bool hangs_up)
      : chunks_(std::move(chunks)), hangs_up_(hangs_up) {}
  void on_write(fake::Link& link, const fake::Bytes&) override {
    if (answered_) return;
    answered_ = true;
    link.deliver(chunks_);
    if (hangs_up_) link.hang_up(static_cast<std::uint32_t>(chunks_.size()) * kPieceIntervalMs);
  }

 private:
  std::vector<fake::Chunk> chunks_;
  bool hangs_up_;
  bool answered_ = false;
};

// QUORLIN_FUZZ_TRACE=1 prints every frame, to see where a seed leads.
void print_frame(void*, int port, int direction, const unsigned char* bytes, int length) {
  static constexpr const char* kDirections[] = {"sent", "received", "timed out", "overflow"};
  std::fprintf(stderr, "%d %s:", port, kDirections[direction & 3]);
  for (int i = 0; i < length; ++i) std::fprintf(stderr, " %02X", bytes[i]);
  std::fprintf(stderr, "\n");
}

std::vector<std::string> split_names(const char* list) {
  std::vector<std::string> names;
  std::string name;
  for (const char* c = list;; ++c) {
    if (*c == ',' || *c == '\0') {
      if (!name.empty()) names.push_back(name);
      name.clear();
      if (*c == '\0') break;
    } else if (*c != ' ') {
      name += *c;
    }
  }
  return names;
}

// The names of api/exports.txt, as the build lists them.
constexpr const char* kExports[] = {
#include "fuzz_exports.inc"
};

// Stops the target when an export has no case or a case names a function
// that is not an export.
void check_every_export_has_a_case() {
  const std::set<std::string> exports(std::begin(kExports), std::end(kExports));
  bool complete = true;
  for (const std::string& name : exports) {
    if (claimed_exports().count(name) == 0) {
      std::fprintf(stderr, "export %s has no fuzz case: add one to a fuzz/*_cases.cpp\n",
                   name.c_str());
      complete = false;
    }
  }
  for (const std::string& name : claimed_exports()) {
    if (exports.count(name) == 0) {
      std::fprintf(stderr, "a fuzz case names %s, which api/exports.txt does not list\n",
                   name.c_str());
      complete = false;
    }
  }
  if (!complete) std::abort();
}

}  // namespace

bool register_case(unsigned selector, const std::string& name, Start start, const char* exports,
                   CaseFunction run) {
  if (!cases().emplace(selector, Case{name, start, run}).second) {
    std::fprintf(stderr, "fuzz case %s: selector 0x%02X is taken\n", name.c_str(), selector);
    std::abort();
  }
  for (std::string& export_name : split_names(exports)) {
    claimed_exports().insert(std::move(export_name));
  }
  return true;
}

bool register_byte_setters(std::span<const ByteSetter> rows) {
  for (const ByteSetter& row : rows) {
    register_case(row.selector, row.name, Start::kLinkOpen, row.name, [row](int port) {
      unsigned char address = 0;
      (void)row.set(&address, row.value, port);
    });
  }
  return true;
}

void run_each_open_link_case(int port) {
  // The case that calls this is one of them: it runs the others only.
  static bool running = false;
  if (running) return;
  running = true;
  for (const auto& [selector, c] : cases()) {
    if (c.start == Start::kLinkOpen) c.run(port);
  }
  running = false;
}

}  // namespace quorlin::fuzz

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  quorlin::fuzz::check_every_export_has_a_case();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace quorlin::fuzz;
  if (size < kHeaderSize || cases().empty()) return 0;
  quorlin::test::reset_library();
  const Case& chosen = case_for(data[1]);
  const Link link = prepare_link(data[0], chosen.start);
  std::vector<quorlin::fake::Chunk> chunks = pieces_of(data, size);
  FirstWritePeer peer(std::move(chunks), link.hangs_up);
  link.far_side->set_peer(&peer);
  if (std::getenv("QUORLIN_FUZZ_TRACE") != nullptr) (void)SetFrameTrace(print_frame, nullptr);
  chosen.run(link.port);
  link.far_side->set_peer(nullptr);
  return 0;
}

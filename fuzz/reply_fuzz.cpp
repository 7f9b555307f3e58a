// Any bytes a reader might send, fed to every registered command on the fake
// platform. Run under ASan and UBSan.
//
// Input: one byte choosing the link (serial, TCP, USB: its value modulo 3)
// and a fault of that link's device (its value divided by 3; 0: none), one
// choosing the command, one giving the piece size, then the reply bytes,
// delivered in pieces 7 ms apart from the link's first write (at once for a
// case that only receives), so that the purge ahead of a serial send never
// drops them.
#include <algorithm>
#include <cerrno>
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

// When a fault of the device takes hold: before the open, once the link is
// open (a fault the open would meet itself), or as a hang-up of the line
// behind the reply.
enum class When { kBeforeOpen, kAfterOpen, kHangUp };

template <typename Device>
struct Fault {
  When when;
  void (*apply)(Device&);
};

// The faults a device can have, chosen by the link byte; entry 0 is none.
// New ones go at the end, so that every seed keeps its fault.
constexpr Fault<fake::SerialDevice> kSerialFaults[] = {
    {When::kBeforeOpen, [](fake::SerialDevice&) {}},
    {When::kBeforeOpen, [](fake::SerialDevice& d) { d.open_failures = 1; }},
    {When::kBeforeOpen, [](fake::SerialDevice& d) { d.open_failures = -1; }},
    {When::kBeforeOpen, [](fake::SerialDevice& d) { d.line_fails = true; }},
    {When::kBeforeOpen, [](fake::SerialDevice& d) { d.timeouts_fail = true; }},
    {When::kBeforeOpen, [](fake::SerialDevice& d) { d.close_fails = true; }},
    {When::kHangUp, [](fake::SerialDevice&) {}},
    // A port that refuses the settings a baud rate change gives it.
    {When::kAfterOpen, [](fake::SerialDevice& d) { d.line_fails = true; }},
    {When::kAfterOpen, [](fake::SerialDevice& d) { d.timeouts_fail = true; }},
    // A device that is not there.
    {When::kBeforeOpen,
     [](fake::SerialDevice& d) {
       d.open_failures = -1;
       d.open_error = ENOENT;
     }},
    // A device pulled out once the link is open: every read fails.
    {When::kAfterOpen, [](fake::SerialDevice& d) { d.read_fails = true; }},
};

constexpr Fault<fake::TcpEndpoint> kTcpFaults[] = {
    {When::kBeforeOpen, [](fake::TcpEndpoint&) {}},
    {When::kBeforeOpen, [](fake::TcpEndpoint& e) { e.listener = fake::Listener::kRefuses; }},
    {When::kBeforeOpen, [](fake::TcpEndpoint& e) { e.listener = fake::Listener::kNeverCompletes; }},
    {When::kBeforeOpen, [](fake::TcpEndpoint& e) { e.writable = false; }},
    {When::kBeforeOpen, [](fake::TcpEndpoint& e) { e.send_failures = 1; }},
    {When::kBeforeOpen, [](fake::TcpEndpoint&) { fake::set_socket_creation_fails(true); }},
    {When::kHangUp, [](fake::TcpEndpoint&) {}},
    // Every send fails: the command's and its retries'.
    {When::kAfterOpen, [](fake::TcpEndpoint& e) { e.send_failures = 1000; }},
    // Sends the OS takes in part, and a socket that fills up.
    {When::kAfterOpen, [](fake::TcpEndpoint& e) { e.send_piece = 3; }},
    {When::kAfterOpen, [](fake::TcpEndpoint& e) { e.room = 4; }},
};

constexpr Fault<fake::UsbReader> kUsbFaults[] = {
    {When::kBeforeOpen, [](fake::UsbReader&) {}},
    {When::kBeforeOpen, [](fake::UsbReader& r) { r.open_fails = true; }},
    {When::kBeforeOpen, [](fake::UsbReader&) { fake::set_usb_enumeration_fails(true); }},
    {When::kBeforeOpen,
     [](fake::UsbReader& r) { r.write_outcomes.push_back(platform::UsbOutcome::kTimedOut); }},
    {When::kBeforeOpen,
     [](fake::UsbReader& r) { r.write_outcomes.push_back(platform::UsbOutcome::kWaitFailed); }},
    {When::kBeforeOpen,
     [](fake::UsbReader& r) { r.write_outcomes.push_back(platform::UsbOutcome::kRefused); }},
    {When::kBeforeOpen,
     [](fake::UsbReader& r) { r.query_outcomes.push_back(platform::UsbOutcome::kWaitFailed); }},
    {When::kBeforeOpen,
     [](fake::UsbReader& r) { r.read_outcomes.push_back(platform::UsbOutcome::kRefused); }},
    // Writes that never complete take every record in turn.
    {When::kBeforeOpen, [](fake::UsbReader& r) { r.write_completion_ms = fake::kNeverCompletes; }},
    // A late read that ignores its cancellation keeps its record.
    {When::kBeforeOpen,
     [](fake::UsbReader& r) {
       r.read_completion_ms = 200;
       r.ignores_cancel = true;
     }},
    {When::kHangUp, [](fake::UsbReader&) {}},
    {When::kBeforeOpen,
     [](fake::UsbReader& r) { r.query_outcomes.push_back(platform::UsbOutcome::kRefused); }},
    {When::kBeforeOpen,
     [](fake::UsbReader& r) { r.read_outcomes.push_back(platform::UsbOutcome::kWaitFailed); }},
    {When::kBeforeOpen,
     [](fake::UsbReader& r) {
       r.open_fails = true;
       r.open_error = ENODEV;
     }},
    // A driver that hangs once the link is open: its count queries never
    // end and keep their records until none is left.
    {When::kAfterOpen,
     [](fake::UsbReader& r) {
       r.query_completion_ms = fake::kNeverCompletes;
       r.ignores_cancel = true;
     }},
};

struct Link {
  fake::Link* far_side;
  int port;
  bool hangs_up;
};

// Gives the device its fault around the open that the case needs.
template <typename Device, std::size_t N, typename Open>
Link with_fault(const Fault<Device> (&faults)[N], std::uint8_t choice, Device& device, bool open_it,
                Open open, fake::Link& far_side, int port) {
  const Fault<Device>& fault = faults[(choice / kLinkKinds) % N];
  const bool late = fault.when == When::kAfterOpen && open_it;
  if (!late) fault.apply(device);
  if (open_it) open();
  if (late) fault.apply(device);
  return {&far_side, port, fault.when == When::kHangUp};
}

// Makes the device of the link kind chosen, with its fault, and opens it
// unless the case opens it itself.
Link prepare_link(std::uint8_t choice, Start start) {
  const bool open = start != Start::kDeviceOnly;
  switch (choice % kLinkKinds) {
    case 0: {
      fake::SerialDevice& device = fake::serial_device(kCom);
      return with_fault(
          kSerialFaults, choice, device, open, [] { (void)OpenCom(kCom, 5); }, device.link, kCom);
    }
    case 1: {
      fake::TcpEndpoint& endpoint = fake::tcp_endpoint("127.0.0.1", kTcpPort);
      return with_fault(
          kTcpFaults, choice, endpoint, open, [] { (void)OpenNet(kTcpPort, "127.0.0.1"); },
          endpoint.link, kTcpPort);
    }
    default: {
      fake::UsbReader& reader = fake::add_usb_reader("usb-fuzz");
      // Fewer polls of a silent driver: the same rules, fewer passes.
      reader.empty_query_ms = 25;
      return with_fault(
          kUsbFaults, choice, reader, open,
          [] {
            int slot = 0;
            (void)OpenUSB(&slot);
          },
          reader.link, kUsbIndex);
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

// Answers the first write with the reply pieces; later writes get no answer
// but what is left of them.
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

namespace {
bool running_each = false;
}  // namespace

void run_each_open_link_case(int port) {
  // The case that calls this is one of them: it runs the others only.
  if (running_each) return;
  running_each = true;
  for (const auto& [selector, c] : cases()) {
    if (c.start != Start::kDeviceOnly) c.run(port);
  }
  running_each = false;
}

bool running_each_case() {
  return running_each;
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
  // A case that only receives gets the reply at once.
  if (chosen.start == Start::kLinkOpenReceiving) {
    peer.on_write(*link.far_side, {});
  } else {
    link.far_side->set_peer(&peer);
  }
  if (std::getenv("QUORLIN_FUZZ_TRACE") != nullptr) (void)SetFrameTrace(print_frame, nullptr);
  chosen.run(link.port);
  link.far_side->set_peer(nullptr);
  return 0;
}

// The commands the fuzz target drives, one registered case each. A family
// adds its cases in a file of its own. Each case has a fixed selector byte,
// so a seed keeps reaching its command as cases are added; the ranges are
//   0x00-0x0F link and reader information   0x10-0x2F Gen2
//   0x30-0x3F ISO 18000-6B                  0x40-0x5F reader configuration
//   0x60-0x7F calibration                   0x80-0x8F pass-through
//   0x90-0xAF work mode and autonomous operation
//   0xC0-0xDF opens, closes, link primitives and module-wide calls
// A selector byte that names no case picks one by its value.
//
// Each case names the exports it calls. The target refuses to start while
// an export of api/exports.txt has no case, or a case names a function that
// is not an export, so a new export cannot be left out.
#ifndef QUORLIN_FUZZ_FUZZ_CASE_H_
#define QUORLIN_FUZZ_FUZZ_CASE_H_

#include <cstddef>
#include <functional>
#include <span>
#include <string>

namespace quorlin::fuzz {

// Runs one command on port; every caller buffer is exactly its documented
// size, so ASan catches any write past it.
using CaseFunction = std::function<void(int port)>;

// What the target has done to the link when a case starts.
enum class Start {
  kLinkOpen,           // the link is open: port is its index; the reply
                       // follows the case's first write
  kLinkOpenReceiving,  // the same, but the reply is on its way at once, for
                       // a case that receives without sending
  kDeviceOnly,         // the device or endpoint is there, not open: port is
                       // the index its open gives
};

// Registers a case at load; returns true, for a static initializer. Two
// cases with one selector stop the target at once. exports lists the
// exports the case calls, separated by commas.
bool register_case(unsigned selector, const std::string& name, Start start, const char* exports,
                   CaseFunction run);

// A setter that takes one byte, as a row of a family's table: each row is a
// case on an open link, calling set with value. name is the export's.
struct ByteSetter {
  unsigned selector;
  const char* name;
  int (*set)(unsigned char* ReaderAddress, unsigned char value, int PortIndex);
  unsigned char value;
};

// Registers each row as a case; returns true, for a static initializer.
bool register_byte_setters(std::span<const ByteSetter> rows);

// Runs every case that starts on an open link, on port. For the case that
// calls them all on indices that name no open link.
void run_each_open_link_case(int port);

// Whether the case runs from run_each_open_link_case. A case may leave out
// there what does not depend on the link and costs a thread (a capture).
bool running_each_case();

}  // namespace quorlin::fuzz

#define QUORLIN_FUZZ_CASE_STARTING(selector, name, start, ...)                                     \
  static void fuzz_case_##name(int port);                                                          \
  [[maybe_unused]] static const bool fuzz_case_registered_##name = ::quorlin::fuzz::register_case( \
      selector, #name, ::quorlin::fuzz::Start::start, #__VA_ARGS__, fuzz_case_##name);             \
  static void fuzz_case_##name(int port)

// Defines a case on an open link, naming the exports it calls:
//   QUORLIN_FUZZ_CASE(0x12, gen2_read_data, ReadData_G2) { ... port ... }
#define QUORLIN_FUZZ_CASE(selector, name, ...) \
  QUORLIN_FUZZ_CASE_STARTING(selector, name, kLinkOpen, __VA_ARGS__)

// Defines a case on an open link that receives without sending.
#define QUORLIN_FUZZ_RECEIVE_CASE(selector, name, ...) \
  QUORLIN_FUZZ_CASE_STARTING(selector, name, kLinkOpenReceiving, __VA_ARGS__)

// Defines a case that opens its link itself.
#define QUORLIN_FUZZ_OPEN_CASE(selector, name, ...) \
  QUORLIN_FUZZ_CASE_STARTING(selector, name, kDeviceOnly, __VA_ARGS__)

#endif  // QUORLIN_FUZZ_FUZZ_CASE_H_

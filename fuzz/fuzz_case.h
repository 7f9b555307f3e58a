// The commands the fuzz target drives, one registered case each. A family
// adds its cases in a file of its own. Each case has a fixed selector byte,
// so a seed keeps reaching its command as cases are added; the ranges are
//   0x00-0x0F link and reader information   0x10-0x2F Gen2
//   0x30-0x3F ISO 18000-6B                  0x40-0x5F reader configuration
//   0x60-0x7F calibration                   0x80-0x8F pass-through
// A selector byte that names no case picks one by its value.
#ifndef QUORLIN_FUZZ_FUZZ_CASE_H_
#define QUORLIN_FUZZ_FUZZ_CASE_H_

#include <string>

namespace quorlin::fuzz {

// Runs one command on port; every caller buffer is exactly its documented
// size, so ASan catches any write past it.
using CaseFunction = void (*)(int port);

// Registers a case at load; returns true, for a static initializer. Two
// cases with one selector stop the target at once.
bool register_case(unsigned selector, const std::string& name, CaseFunction run);

}  // namespace quorlin::fuzz

// Defines a case: QUORLIN_FUZZ_CASE(0x12, gen2_read_data) { ... port ... }
#define QUORLIN_FUZZ_CASE(selector, name)                                \
  static void fuzz_case_##name(int port);                                \
  [[maybe_unused]] static const bool fuzz_case_registered_##name =       \
      ::quorlin::fuzz::register_case(selector, #name, fuzz_case_##name); \
  static void fuzz_case_##name(int port)

#endif  // QUORLIN_FUZZ_FUZZ_CASE_H_

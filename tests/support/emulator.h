// The command line that starts one of this build's programs: the program
// itself, or, in a cross-build, the emulator that runs it (qemu-user) with
// the program as its argument, since nothing registers the emulator with
// the kernel.
#ifndef QUORLIN_TESTS_SUPPORT_EMULATOR_H_
#define QUORLIN_TESTS_SUPPORT_EMULATOR_H_

#include <string>
#include <vector>

// The emulator's words as string literals, each followed by a comma; the
// build defines it only when it cross-compiles.
#ifndef QUORLIN_EMULATOR
#define QUORLIN_EMULATOR
#endif

namespace quorlin::test {

inline std::vector<std::string> program_command(const std::string& path) {
  return {QUORLIN_EMULATOR path};
}

// Whether this build's programs run under an emulator.
inline bool emulated() {
  return program_command("").size() > 1;
}

}  // namespace quorlin::test

#endif  // QUORLIN_TESTS_SUPPORT_EMULATOR_H_

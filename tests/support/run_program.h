// A program run to its end, with its output and exit code: the tests of the
// quorlin tool and of quorlin-sim's argument checks, and the host's tools
// that the MQTT tests use.
#ifndef QUORLIN_TESTS_SUPPORT_RUN_PROGRAM_H_
#define QUORLIN_TESTS_SUPPORT_RUN_PROGRAM_H_

#include <string>
#include <vector>

namespace quorlin::test {

struct Ran {
  int exit_code = -1;  // -1 when it did not exit by itself
  std::string out;
  std::string err;
};

// Runs path with args (stdin /dev/null), waiting at most timeout_ms; a
// program still running then is killed by its pid.
Ran run_program(const std::string& path, const std::vector<std::string>& args,
                int timeout_ms = 20000);
// The same for one of this build's programs: under the emulator in a
// cross-build (support/emulator.h), where path is not the host's.
Ran run_built(const std::string& path, const std::vector<std::string>& args,
              int timeout_ms = 20000);

}  // namespace quorlin::test

#endif  // QUORLIN_TESTS_SUPPORT_RUN_PROGRAM_H_

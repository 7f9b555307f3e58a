// The C# declarations in use: tests/dotnet/TraceAndCapture.cs under Mono
// traces and captures a session of password commands against the simulator,
// and neither its trace nor its capture holds a password.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "tests/support/run_program.h"
#include "tests/support/sim_process.h"

namespace {

TEST(DotnetTrace, NoPasswordInTheTraceOrTheCaptureOfTheCSharpDeclarations) {
#if !defined(QUORLIN_DOTNET_TRACE)
  GTEST_SKIP() << "mcs or mono is not installed";
#elif defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "Mono does not load a library built with a sanitizer";
#else
  quorlin::test::SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "0"}));
  const std::string capture = ::testing::TempDir() + "quorlin-dotnet-trace.pcapng";
  (void)unlink(capture.c_str());
  const quorlin::test::Ran ran = quorlin::test::run_program(
      QUORLIN_MONO_PATH, {QUORLIN_DOTNET_TRACE, std::to_string(sim.tcp_port()), capture}, 30000);
  EXPECT_EQ(ran.exit_code, 0) << ran.err;
  EXPECT_EQ(ran.out.rfind("ok ", 0), 0u) << ran.out << ran.err;
  (void)unlink(capture.c_str());
#endif
}

}  // namespace

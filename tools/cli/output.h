// How the quorlin tool reports: data on stdout as text or as JSON, failures
// on stderr, and the exit codes. Every family's verbs print through here.
#ifndef QUORLIN_TOOLS_CLI_OUTPUT_H_
#define QUORLIN_TOOLS_CLI_OUTPUT_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

namespace quorlin::cli {

enum ExitCode : int {
  kExitOk = 0,
  kExitFailed = 1,    // the reader or the library reported a failure
  kExitUsage = 2,     // the arguments do not parse
  kExitNoReader = 3,  // the link could not be opened, or no reader answered
  // eas alarm: the reader reports no alarm. A code of its own, apart from
  // the failures', so that a script never takes a reader it cannot reach
  // for a quiet one.
  kExitNoAlarm = 4,
};

// The exit codes, for --help.
extern const char* const kExitCodesHelp;

struct OutputOptions {
  bool json = false;   // data as JSON on stdout
  bool trace = false;  // every frame on stderr, passwords masked
};

// Prints data as one line of JSON, or as text(stdout) when JSON is off.
void print(const OutputOptions& output, const nlohmann::json& data,
           const std::function<void(std::FILE*)>& text);

// What a verb that only confirms prints: {"ok":true} as JSON, else the
// text as a line (nothing for an empty text).
void print_ok(const OutputOptions& output, const std::string& text);

// "quorlin: WHAT: MESSAGE" on stderr ("quorlin: MESSAGE" for an empty
// WHAT), screened by usage_error.h; gives exit_code back. With --json,
// also one object on stdout: {"error": WHAT ("usage" for an empty one),
// "code": the exit code, "text": MESSAGE screened}, and "result": the
// library's or the reader's result code where there is one, so that a
// script reads failures where it reads data.
int report(const char* what, const std::string& message, int exit_code);
int report_result(const char* what, const std::string& message, int result, int exit_code);
// The object alone, for a failure whose message was printed otherwise
// (a parse error, which CLI11 prints); nothing without --json.
void print_json_failure(const std::string& message, int exit_code);
// main sets this from --json before any verb runs.
void set_json_failures(bool json);

// Whether result is one of the library's own result codes rather than a
// reader Status passed on.
bool is_library_result(int result);

// The library's text for a result; kExitFailed.
int fail_result(const char* what, int result);

// A tag-access result: the tag error's text for Status 0xFC, else the
// result's; kExitFailed.
int fail_tag(const char* what, int result, int tag_error);

// A byte as text shows it: "0x1F".
std::string hex_byte(std::uint8_t value);

// Bytes as upper-case hex without separators, for JSON.
std::string json_hex(const std::uint8_t* data, std::size_t length);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_OUTPUT_H_

/*
 * Turns the outcome of a verb into text or JSON on stdout, a message on stderr and an exit code.
 * Successful data goes through print, which picks one of the two forms. Failures funnel into
 * report_result, which writes the stderr line and adds a JSON object when the file-wide flag is
 * on. That flag starts off, so set_json_failures has to run before the first failure is reported.
 */
#include "tools/cli/output.h"

#include "api/quorlin.h"
#include "frame/status.h"
#include "tools/cli/usage_error.h"
#include "tools/common/hex.h"

namespace quorlin::cli {

const char* const kExitCodesHelp =
    "Exit codes: 0 success; 1 the reader or the library reported a failure (printed on stderr);\n"
    "2 the arguments do not parse; 3 the link could not be opened or no reader answered;\n"
    "4 (eas alarm only) no alarm.";

void print(const OutputOptions& output, const nlohmann::json& data,
           const std::function<void(std::FILE*)>& text) {
  if (output.json) {
    std::fprintf(stdout, "%s\n", data.dump().c_str());
  } else {
    text(stdout);
  }
  // A pipe or file is block-buffered, so without the flush a reader of stdout could wait long for
  // a finished record.
  std::fflush(stdout);
}

void print_ok(const OutputOptions& output, const std::string& text) {
  print(output, {{"ok", true}}, [&text](std::FILE* out) {
    if (!text.empty()) std::fprintf(out, "%s\n", text.c_str());
  });
}

namespace {
bool json_failures = false;
}  // namespace

void set_json_failures(bool json) {
  json_failures = json;
}

int report_result(const char* what, const std::string& message, int result, int exit_code) {
  // Every message passes the screen, whatever it quotes of the command line.
  const std::string shown = screened(message);
  // The name is read without a null check: pass "" where there is none.
  if (what[0] == '\0') {
    std::fprintf(stderr, "quorlin: %s\n", shown.c_str());
  } else {
    std::fprintf(stderr, "quorlin: %s: %s\n", what, shown.c_str());
  }
  if (json_failures) {
    nlohmann::json failure = {
        {"error", what[0] == '\0' ? "usage" : what}, {"code", exit_code}, {"text", shown}};
    if (result != exit_code) failure["result"] = result;
    std::fprintf(stdout, "%s\n", failure.dump().c_str());
    std::fflush(stdout);
  }
  return exit_code;
}

void print_json_failure(const std::string& message, int exit_code) {
  if (!json_failures) return;
  const nlohmann::json failure = {
      {"error", "usage"}, {"code", exit_code}, {"text", screened(message)}};
  std::fprintf(stdout, "%s\n", failure.dump().c_str());
  std::fflush(stdout);
}

int report(const char* what, const std::string& message, int exit_code) {
  // The exit code doubles as the result, so report_result finds the two equal and leaves out the
  // "result" key.
  return report_result(what, message, exit_code, exit_code);
}

bool is_library_result(int result) {
  switch (result) {
    case ResultOk:
    case ResultNoData:
    case ResultCommError:
    case ResultCrcError:
    case ResultPortOpened:
    case ResultPortInvalid:
    case ResultCommandMismatch:
    case ResultParameterError:
      return true;
    default:
      return false;
  }
}

int fail_result(const char* what, int result) {
  return report_result(what, GetResultText(result), result, kExitFailed);
}

int fail_tag(const char* what, int result, int tag_error) {
  // tag_error is looked at for this one Status; with any other result it is ignored and may hold
  // anything.
  if (result == frame::kStatusTagError)
    return report_result(what, GetTagErrorText(tag_error), result, kExitFailed);
  return fail_result(what, result);
}

std::string hex_byte(std::uint8_t value) {
  // "0x1F" takes four characters and the terminator, so eight bytes are enough for any value.
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", value);
  return text;
}

std::string json_hex(const std::uint8_t* data, std::size_t length) {
  return tools::to_hex(data, length, "");
}

}  // namespace quorlin::cli

// Running one piece of work on a freshly opened reader, and reading the
// byte arguments of the calibration and pass-through verbs. Every family's
// verbs open through here or through open_reader itself, so that a failed
// open reads the same and exits with the same code everywhere.
#ifndef QUORLIN_TOOLS_CLI_READER_SESSION_H_
#define QUORLIN_TOOLS_CLI_READER_SESSION_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/cli/connection.h"

namespace quorlin::cli {

// Opens the link with open_reader, runs work on it and closes it: work's
// exit code, or open_reader's when the open fails.
int with_reader(const ConnectionOptions& options, const std::function<int(Connection&)>& work);

// As with_reader, for work that gives a result code: ResultOk is exit code
// 0; any other result is printed as "quorlin: WHAT: ..." and gives 1.
int on_reader(const ConnectionOptions& options, const char* what,
              const std::function<int(Connection&)>& work);

// Exactly size hex bytes from text (any size when size is 0); false, with
// a message on stderr naming the verb, when it does not parse.
bool hex_argument(const char* what, const std::string& text, std::size_t size,
                  std::vector<std::uint8_t>* bytes);

// A byte written as decimal or 0x hex; false with a message on stderr.
bool byte_argument(const char* what, const std::string& text, std::uint8_t* byte);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_READER_SESSION_H_

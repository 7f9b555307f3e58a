// Running one piece of work on a freshly opened reader, and reading the
// byte arguments of the calibration and pass-through verbs.
#ifndef QUORLIN_TOOLS_CLI_READER_SESSION_H_
#define QUORLIN_TOOLS_CLI_READER_SESSION_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "tools/cli/connection.h"

namespace quorlin::cli {

// Opens the link, runs work on it and closes it. A failing result of either
// is printed as "quorlin: WHAT: ..." and gives exit code 1; work's own exit
// code otherwise (0 for ResultOk).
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

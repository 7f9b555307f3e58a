// The Gen2 verbs beyond inventory, read and write, each group in a file of
// its own, and what they share.
#ifndef QUORLIN_TOOLS_CLI_GEN2_VERBS_H_
#define QUORLIN_TOOLS_CLI_GEN2_VERBS_H_

#include <functional>

#include "tools/cli/connection.h"
#include "tools/cli/tag_options.h"
#include "tools/cli/verbs.h"

namespace quorlin::cli {

// lock, kill, blocklock, privacy, eas, monza4qt.
void add_gen2_tag_state_verbs(Verbs& verbs);
// buffer.
void add_gen2_buffer_verbs(Verbs& verbs);

// Prints a failed tag command's result, naming the tag's error code on
// Status 0xFC; the exit code.
int report_tag_result(const char* what, int result, int tag_error);

// One library call on an open link: its result; tag_error as the library
// sets it.
using TagCall = std::function<int(Connection& connection, TagArguments& arguments, int* tag_error)>;

// Parses the password and, unless target_optional and neither --epc nor
// --mask is given, the target; opens the link; runs call and reports a
// failure. On success runs done (when given). The exit code.
int run_tag_verb(const char* what, const ConnectionOptions& connection, const TagOptions& options,
                 bool target_optional, const TagCall& call, const std::function<void()>& done = {});

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_GEN2_VERBS_H_

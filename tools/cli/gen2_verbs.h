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

// One library call on an open link: its result; tag_error as the library
// sets it.
using TagCall = std::function<int(Connection& connection, TagArguments& arguments, int* tag_error)>;

// Parses the password and, unless target_optional and neither --epc nor
// --mask is given, the target (exit code 2 when they do not parse); opens
// the link with open_reader; runs call and reports a failure with fail_tag
// (exit code 1). On success runs done (when given), which prints through
// print or print_ok. The exit code.
int run_tag_verb(const char* what, const ConnectionOptions& connection, const TagOptions& options,
                 bool target_optional, const TagCall& call, const std::function<void()>& done = {});

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_GEN2_VERBS_H_

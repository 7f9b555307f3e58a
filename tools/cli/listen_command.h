// quorlin listen and quorlin tag-buffer: what a reader in an autonomous
// mode sends by itself, and its tag-record buffer.
#ifndef QUORLIN_TOOLS_CLI_LISTEN_COMMAND_H_
#define QUORLIN_TOOLS_CLI_LISTEN_COMMAND_H_

#include <cstdint>
#include <cstdio>

#include "tools/cli/connection.h"
#include "tools/cli/output.h"

namespace quorlin::cli {

// Work modes that --start and --stop send (the simulator's encoding).
inline constexpr std::uint8_t kActiveWorkMode = 1;
inline constexpr std::uint8_t kAnswerWorkMode = 0;

struct ListenOptions {
  double seconds = 0;  // 0: until Ctrl-C (or the count)
  long count = 0;      // 0: any number of frames
  bool json = false;
  bool start = false;
  bool stop = false;
  bool watch = false;
};

// What a listen took in.
struct ListenTotals {
  long frames = 0;
  long unique_tags = 0;
  long lost = 0;  // by the gaps in the sequence numbers
  long skipped_bytes = 0;
};

// Listens on an open link as the options say, printing to out; ResultOk
// or the result that ended it.
int listen(Connection& connection, const ListenOptions& options, std::FILE* out,
           ListenTotals* totals);

// Sets a work mode on a reader that may be sending by itself: a few tries,
// each right after taking in what was waiting. ResultOk or the last result.
int set_work_mode(Connection& connection, std::uint8_t mode);

// Prints the records of the reader's tag buffer, as text or as one JSON
// object, then empties it if asked. ResultOk or the failing result.
int print_tag_buffer(Connection& connection, bool clear, const OutputOptions& output);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_LISTEN_COMMAND_H_

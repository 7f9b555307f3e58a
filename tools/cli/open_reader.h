// Opening the reader that the connection options name, saying why not in
// words a person can act on (the device and the OS error, the TCP
// connection's failure, or that nothing answered at the address), and
// running a verb's work on it. Every verb opens through here, so that a
// failed open reads the same and exits with the same code everywhere.
#ifndef QUORLIN_TOOLS_CLI_OPEN_READER_H_
#define QUORLIN_TOOLS_CLI_OPEN_READER_H_

#include <functional>
#include <string>

#include "tools/cli/connection.h"

namespace quorlin::cli {

// Opens the link; on failure prints why on stderr. kExitOk, kExitUsage for
// options that name no reader, kExitNoReader when it cannot be reached.
int open_reader(const ConnectionOptions& options, Connection* connection);

// Opens the link, runs work on it and closes it. work gives an exit code,
// which is returned; or open_reader's exit code when the open fails.
int run_on_reader(const ConnectionOptions& options, const std::function<int(Connection&)>& work);

// As run_on_reader, for work that gives a library result code: ResultOk is
// exit code 0; any other result is printed as "quorlin: WHAT: ..." and
// gives kExitFailed.
int run_result_on_reader(const ConnectionOptions& options, const char* what,
                         const std::function<int(Connection&)>& work);

// Why a serial device path did not give a reader, from the library's record
// of the failed open: "cannot open PATH: ...".
std::string diagnose_serial(const std::string& path, int address);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_OPEN_READER_H_

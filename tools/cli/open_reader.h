// Opening the reader that the connection options name, and saying why not
// in words a person can act on: the device and the OS error, the TCP
// connection's failure, or that nothing answered at the address.
#ifndef QUORLIN_TOOLS_CLI_OPEN_READER_H_
#define QUORLIN_TOOLS_CLI_OPEN_READER_H_

#include <string>

#include "tools/cli/connection.h"

namespace quorlin::cli {

// Opens the link; on failure prints why on stderr. kExitOk, kExitUsage for
// options that name no reader, kExitNoReader when it cannot be reached.
int open_reader(const ConnectionOptions& options, Connection* connection);

// Why a serial device path did not give a reader, from the library's record
// of the failed open: "cannot open PATH: ...".
std::string diagnose_serial(const std::string& path, int address);

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_OPEN_READER_H_

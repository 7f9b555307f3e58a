// A reader's settings as its getters give them, the keys as `quorlin config
// get --json` has them, with the information bytes decoded beside their
// hex: what the web face answers for one reader and after a change.
#ifndef QUORLIN_TOOLS_GATEWAY_READER_SETTINGS_H_
#define QUORLIN_TOOLS_GATEWAY_READER_SETTINGS_H_

#include <nlohmann/json.hpp>

namespace quorlin::gateway {

// Reads them on an open link (within ReaderWorker::on_link). A getter that
// fails after the information was read stands as {"error": text}, as the
// CLI shows it; the information's own failure is the result.
int read_settings(int port, unsigned char* address, nlohmann::json* out);

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_READER_SETTINGS_H_

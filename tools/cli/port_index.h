// The library's port indices by link: COM ports first, then USB readers,
// then network links.
#ifndef QUORLIN_TOOLS_CLI_PORT_INDEX_H_
#define QUORLIN_TOOLS_CLI_PORT_INDEX_H_

namespace quorlin::cli {

inline constexpr int kLastSerialIndex = 255;
inline constexpr int kLastUsbIndex = 1023;

}  // namespace quorlin::cli

#endif  // QUORLIN_TOOLS_CLI_PORT_INDEX_H_

// The dashboard's files, compiled into the program from tools/gateway/
// dashboard/ at build time (cmake/embed_files.cmake), so that the gateway
// serves them with nothing beside it and nothing fetched at run time.
#ifndef QUORLIN_TOOLS_GATEWAY_HTTP_DASHBOARD_FILES_H_
#define QUORLIN_TOOLS_GATEWAY_HTTP_DASHBOARD_FILES_H_

#include <cstddef>

namespace quorlin::gateway {

struct EmbeddedFile {
  const char* path;  // under dashboard/, with '/' between folders
  const unsigned char* data;
  std::size_t size;
};

extern const EmbeddedFile kEmbeddedFiles[];
extern const std::size_t kEmbeddedFileCount;

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_HTTP_DASHBOARD_FILES_H_

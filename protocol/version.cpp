// GetLibraryVersion: the version the library was built as.
#include "api/quorlin.h"

#define QUORLIN_TEXT(x) #x
#define QUORLIN_VERSION_TEXT(major, minor, patch) \
  QUORLIN_TEXT(major) "." QUORLIN_TEXT(minor) "." QUORLIN_TEXT(patch)

const char* GetLibraryVersion(void) {
  return QUORLIN_VERSION_TEXT(QUORLIN_VERSION_MAJOR, QUORLIN_VERSION_MINOR, QUORLIN_VERSION_PATCH);
}

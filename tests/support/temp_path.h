// Temporary files and folders of the tests go under $TMPDIR, else /tmp.
#ifndef QUORLIN_TESTS_SUPPORT_TEMP_PATH_H_
#define QUORLIN_TESTS_SUPPORT_TEMP_PATH_H_

#include <cstdlib>
#include <string>

namespace quorlin::test {

// "DIR/PREFIX.XXXXXX", for mkdtemp or mkstemp.
inline std::string temp_template(const char* prefix) {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/" + prefix + ".XXXXXX";
}

}  // namespace quorlin::test

#endif  // QUORLIN_TESTS_SUPPORT_TEMP_PATH_H_

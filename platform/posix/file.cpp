// Capture files: created owner-only, written whole, and the wall clock.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>

#include "platform/platform.h"

namespace quorlin::platform {

File file_create_private(const std::string& path) {
  // A new file every time: whatever stood at path (a file, a link to
  // someone else's, a hard link) is removed, not written through, and the
  // new one is created owner-only from the start.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return kInvalidFile;
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
  if (fd < 0) return kInvalidFile;
  return fd;
}

bool file_write(File file, const std::uint8_t* bytes, std::size_t count) {
  if (file == kInvalidFile) return false;
  while (count != 0) {
    const ssize_t written = ::write(static_cast<int>(file), bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes += written;
    count -= static_cast<std::size_t>(written);
  }
  return true;
}

void file_close(File file) {
  if (file != kInvalidFile) ::close(static_cast<int>(file));
}

std::uint64_t wall_clock_us() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint64_t>(now.tv_sec) * 1'000'000u +
         static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

}  // namespace quorlin::platform

// Capture files in memory, a gate that holds their writes like a slow disk,
// and the wall clock on the virtual clock.
#include <condition_variable>
#include <map>
#include <mutex>

#include "platform/fake/fake_platform.h"
#include "platform/platform.h"

namespace quorlin::fake {
namespace {

// Keeps capture files as byte vectors in one process-wide table, guarded by one mutex. Creating a
// file hands out a numbered handle that maps to its path, and writes and closes go from handle to
// path to contents. The test-side queries look a file up by path, so its bytes stay readable after
// the close. A gate can block writers on a condition variable until a test lifts it.
struct FakeFile {
  std::vector<std::uint8_t> bytes;
  bool owner_only = false;
  bool open = false;
};

struct Files {
  std::mutex lock;
  std::condition_variable released;
  std::map<std::string, FakeFile> by_path;
  // Holds a handle only between its creation and its close, so being found here is what makes a
  // handle valid.
  std::map<platform::File, std::string> open;
  platform::File next = 1;
  bool held = false;
  bool creation_fails = false;
};

Files& files() {
  static Files instance;
  return instance;
}

// Wall-clock microseconds at virtual time 0: 2026-01-01 00:00:00 UTC.
constexpr std::uint64_t kEpochUs = 1767225600ull * 1'000'000u;

}  // namespace

std::vector<std::uint8_t> file_contents(const std::string& path) {
  Files& f = files();
  const std::lock_guard<std::mutex> lock(f.lock);
  const auto found = f.by_path.find(path);
  return found == f.by_path.end() ? std::vector<std::uint8_t>{} : found->second.bytes;
}

bool file_private(const std::string& path) {
  Files& f = files();
  const std::lock_guard<std::mutex> lock(f.lock);
  const auto found = f.by_path.find(path);
  return found != f.by_path.end() && found->second.owner_only;
}

bool file_open(const std::string& path) {
  Files& f = files();
  const std::lock_guard<std::mutex> lock(f.lock);
  const auto found = f.by_path.find(path);
  return found != f.by_path.end() && found->second.open;
}

void hold_file_writes(bool hold) {
  Files& f = files();
  {
    const std::lock_guard<std::mutex> lock(f.lock);
    f.held = hold;
  }
  // Several writers may be waiting, so all are woken; after a call with true they find the gate
  // still shut and wait again.
  f.released.notify_all();
}

void set_file_creation_fails(bool fails) {
  Files& f = files();
  const std::lock_guard<std::mutex> lock(f.lock);
  f.creation_fails = fails;
}

}  // namespace quorlin::fake

namespace quorlin::platform {

File file_create_private(const std::string& path) {
  fake::Files& f = fake::files();
  const std::lock_guard<std::mutex> lock(f.lock);
  if (f.creation_fails || path.empty()) return kInvalidFile;
  // Creating a path that already exists starts it again with no bytes.
  f.by_path[path] = {{}, true, true};
  // Handles count up from 1 and are not reused, so a closed one cannot reach a later file.
  const File file = f.next++;
  f.open[file] = path;
  return file;
}

bool file_write(File file, const std::uint8_t* bytes, std::size_t count) {
  fake::Files& f = fake::files();
  std::unique_lock<std::mutex> lock(f.lock);
  // The wait gives up the mutex, so queries and closes still run while a write is held. The handle
  // is looked up only afterwards: a file closed during the hold makes the write return false.
  f.released.wait(lock, [&f] { return !f.held; });
  const auto found = f.open.find(file);
  if (found == f.open.end()) return false;
  auto& contents = f.by_path[found->second].bytes;
  contents.insert(contents.end(), bytes, bytes + count);
  return true;
}

void file_close(File file) {
  fake::Files& f = fake::files();
  const std::lock_guard<std::mutex> lock(f.lock);
  const auto found = f.open.find(file);
  if (found == f.open.end()) return;
  f.by_path[found->second].open = false;
  f.open.erase(found);
}

std::uint64_t wall_clock_us() {
  return fake::kEpochUs + fake::elapsed_ms() * 1000u;
}

}  // namespace quorlin::platform

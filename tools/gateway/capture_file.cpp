/*
 * Runs the library's frame capture for one path at a time, with path_ non-empty only while a
 * capture this object started is running.
 */
#include "tools/gateway/capture_file.h"

#include "api/quorlin.h"
#include "tools/gateway/log.h"

namespace quorlin::gateway {

bool CaptureFile::use(const std::string& path, std::string* error) {
  if (path == path_) return true;
  stop();
  if (path.empty()) return true;
  const int result = StartFrameCapture(path.c_str());
  if (result != ResultOk) {
    *error = "gateway.capture: cannot create " + path + " (" + GetResultText(result) + ")";
    return false;
  }
  // Set only after a successful start, so after a failure stop() does nothing and the same path
  // can be tried again.
  path_ = path;
  log(LogLevel::kInfo, "capturing every reader's frames to " + path_);
  return true;
}

void CaptureFile::stop() {
  if (path_.empty()) return;
  if (StopFrameCapture() != ResultOk) {
    log(LogLevel::kError, "capture " + path_ + ": the file did not take every frame");
  } else {
    log(LogLevel::kInfo, "capture " + path_ + " ended");
  }
  path_.clear();
}

}  // namespace quorlin::gateway

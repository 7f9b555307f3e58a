// The gateway's capture file (gateway.capture): the library records every
// frame of every reader to it, secrets masked, from the start to the stop;
// a reload that names another file ends the first and starts the second.
#ifndef QUORLIN_TOOLS_GATEWAY_CAPTURE_FILE_H_
#define QUORLIN_TOOLS_GATEWAY_CAPTURE_FILE_H_

#include <string>

namespace quorlin::gateway {

class CaptureFile {
 public:
  CaptureFile() = default;
  CaptureFile(const CaptureFile&) = delete;
  CaptureFile& operator=(const CaptureFile&) = delete;
  ~CaptureFile() { stop(); }

  // Captures to path from now on (empty: no capture); the same path as
  // before changes nothing. False, with error set, when the file cannot be
  // created: then nothing is captured.
  bool use(const std::string& path, std::string* error);
  // Ends the capture, its file complete; a capture with no file does
  // nothing. The error of a file that did not take every byte is logged.
  void stop();

 private:
  std::string path_;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_CAPTURE_FILE_H_

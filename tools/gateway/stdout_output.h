// The stdout output: one JSON object per line, the fields of event_json.h
// with "type" ("event", "status" or "heartbeat"). Lines wait in a bounded
// queue for a writer thread, so that a slow pipe never slows a reader.
#ifndef QUORLIN_TOOLS_GATEWAY_STDOUT_OUTPUT_H_
#define QUORLIN_TOOLS_GATEWAY_STDOUT_OUTPUT_H_

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "tools/gateway/output.h"

namespace quorlin::gateway {

class StdoutOutput : public Output {
 public:
  StdoutOutput(std::FILE* out, std::size_t bound);
  ~StdoutOutput() override;
  void event(const TagEvent& event) override;
  void reader_status(const ReaderStatus& status) override;
  void heartbeat(const Heartbeat& heartbeat) override;
  void stop(std::chrono::milliseconds bound) override;
  std::uint64_t queue_depth() const override;
  std::uint64_t dropped() const override { return dropped_; }

 private:
  void push(std::string line);
  void write_lines();

  std::FILE* out_;
  std::size_t bound_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::deque<std::string> lines_;
  bool writing_ = false;
  bool stopping_ = false;
  std::atomic<std::uint64_t> dropped_{0};
  std::thread writer_;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_STDOUT_OUTPUT_H_

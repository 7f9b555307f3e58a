/*
 * Turns events, reader states and heartbeats into lines of JSON and has one thread write them. The
 * three callbacks only append to lines_ under mutex_; write_lines takes the whole queue at once
 * and writes it with the mutex released, so producers can go on queueing during a slow write.
 */
#include "tools/gateway/stdout_output.h"

#include "tools/gateway/event_json.h"

namespace quorlin::gateway {

// writer_ is the last member declared, so the mutex, conditions and flags exist before its thread
// uses them.
StdoutOutput::StdoutOutput(std::FILE* out, std::size_t bound)
    : out_(out), bound_(bound), writer_([this] { write_lines(); }) {}

StdoutOutput::~StdoutOutput() {
  stop(std::chrono::milliseconds{0});
}

void StdoutOutput::event(const TagEvent& event) {
  nlohmann::json json = to_json(event);
  json["type"] = "event";
  push(json.dump());
}

void StdoutOutput::reader_status(const ReaderStatus& status) {
  nlohmann::json json = to_json(status);
  json["type"] = "status";
  push(json.dump());
}

void StdoutOutput::heartbeat(const Heartbeat& heartbeat) {
  nlohmann::json json = to_json(heartbeat);
  json["type"] = "heartbeat";
  push(json.dump());
}

void StdoutOutput::push(std::string line) {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return;
    if (lines_.size() >= bound_) {
      // The oldest goes: a consumer that catches up wants the present.
      lines_.pop_front();
      ++dropped_;
    }
    lines_.push_back(std::move(line));
  }
  wake_.notify_one();
}

void StdoutOutput::write_lines() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !lines_.empty(); });
    // Waking with nothing queued means stopping, since stop() clears the queue before it sets
    // stopping_.
    if (lines_.empty()) return;
    std::deque<std::string> batch;
    batch.swap(lines_);
    // Marks lines that have left lines_ but are not yet flushed; otherwise stop() would take the
    // empty queue for a finished one.
    writing_ = true;
    lock.unlock();
    for (const std::string& line : batch) std::fprintf(out_, "%s\n", line.c_str());
    std::fflush(out_);
    lock.lock();
    writing_ = false;
    drained_.notify_all();
  }
}

void StdoutOutput::stop(std::chrono::milliseconds bound) {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // A second call, such as the destructor's after an explicit stop, finds the thread already
    // joined.
    if (!writer_.joinable()) return;
    drained_.wait_for(lock, bound, [this] { return lines_.empty() && !writing_; });
    // What could not be written within the bound is dropped, and counted.
    dropped_ += lines_.size();
    lines_.clear();
    stopping_ = true;
  }
  wake_.notify_all();
  writer_.join();
}

std::uint64_t StdoutOutput::queue_depth() const {
  const std::lock_guard<std::mutex> lock(mutex_);
  return lines_.size();
}

}  // namespace quorlin::gateway

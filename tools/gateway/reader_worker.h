// One reader's worker thread: it opens the link, reads by the reader's
// mode, hands the reads to the fleet and reopens a lost link after a
// back-off. Its states go connecting -> online -> offline (reason). It never
// waits on an output: the fleet's calls return at once.
#ifndef QUORLIN_TOOLS_GATEWAY_READER_WORKER_H_
#define QUORLIN_TOOLS_GATEWAY_READER_WORKER_H_

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "tools/common/split_inventory.h"
#include "tools/gateway/config.h"
#include "tools/gateway/event.h"
#include "tools/gateway/presence.h"
#include "tools/gateway/reader_link.h"

namespace quorlin::gateway {

// Where a worker's results go.
class ReaderSink {
 public:
  virtual ~ReaderSink() = default;
  virtual void status(const ReaderStatus& status) = 0;
  virtual void reads(const std::vector<TagRead>& reads) = 0;
  // Whether the presence engine holds this reader's tag now.
  virtual bool present(const std::string& reader, const std::string& epc) = 0;
};

struct WorkerCounts {
  std::atomic<std::uint64_t> reads{0};
  std::atomic<std::uint64_t> reconnects{0};
  std::atomic<std::uint64_t> garbage{0};
};

class ReaderWorker {
 public:
  ReaderWorker(ReaderConfig config, ReconnectConfig reconnect, int com_number, ReaderSink& sink);
  ~ReaderWorker();
  ReaderWorker(const ReaderWorker&) = delete;
  ReaderWorker& operator=(const ReaderWorker&) = delete;

  void start();
  // Asks the worker to stop; join() waits for it (at most one library call).
  void request_stop();
  void join();
  // Joins if the worker ends by deadline; otherwise leaves its thread to
  // finish the library call it is in, and false: the worker must then be
  // kept alive until the process exits.
  bool join_by(std::chrono::steady_clock::time_point deadline);

  // Runs `call` on the open link beside the worker's own calls (the library
  // hands a link over in turn), with the link's port index and a copy of
  // the reader's address; ResultPortInvalid while the link is not open.
  int on_link(const std::function<int(int port, unsigned char* address)>& call);
  // The worker's own inventories rest until then: another client drives
  // the reader, and its reads come to the sink its own way.
  void rest_until(std::chrono::steady_clock::time_point until);
  ReaderSink& sink() { return sink_; }

  const ReaderConfig& config() const { return config_; }
  int com_number() const { return com_; }
  const WorkerCounts& counts() const { return counts_; }

 private:
  void run();
  void publish(ReaderState state, const std::string& reason,
               std::map<std::string, std::string> information = {});
  // The mode's loop on an open link; returns the reason the link was lost.
  void close_link();
  std::string poll_loop();
  std::string active_loop();
  std::string buffer_loop();
  // One inventory's tags, or a failure result. A field too large for one
  // reply is taken in parts by EPC mask bits (tools/common/split_inventory.h).
  int inventory(std::vector<TagRead>* reads);
  // One inventory of the mask's part; masked false sends no mask at all.
  int inventory_part(const tools::InventoryMask& mask, bool masked, std::vector<TagRead>* reads);
  // Lets go of the rest of an overflowed reply, which the library leaves in
  // the link: TCP connects again, serial reads until the line is quiet.
  // A failed reconnect leaves the link closed, with settle_failure_ why.
  int settle_after_overflow();
  // Logs a round taken in parts when that begins or ends; each round at debug.
  void tell_split(const tools::SplitSummary& split, std::size_t tags);
  std::string read_tid(const std::string& epc_hex);
  // A link result ends the link after a few in a row; others are counted.
  bool lost(int result, std::string* reason);
  // Waits up to d, or less when asked to stop; false when stopping.
  bool pause(Milliseconds d);
  bool stopping() const { return stop_.load(); }

  ReaderConfig config_;
  ReconnectConfig reconnect_;
  int com_;
  ReaderSink& sink_;
  ReaderLink link_;
  WorkerCounts counts_;
  int failures_in_row_ = 0;
  std::string settle_failure_;
  bool split_told_ = false;                            // the last round was taken in parts
  bool overflow_told_ = false;                         // ... and a part of it could not be split
  std::unordered_map<std::string, std::string> tids_;  // EPC to TID, tried once each
  std::atomic<bool> stop_{false};
  // Held while the link opens or closes, and by on_link's calls.
  std::mutex link_mutex_;
  unsigned char lent_address_ = 0xFF;
  std::atomic<std::chrono::steady_clock::rep> rest_until_{0};
  bool finished_ = false;  // under mutex_
  std::mutex mutex_;
  std::condition_variable wake_;
  std::thread thread_;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_READER_WORKER_H_

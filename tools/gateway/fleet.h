// The gateway at run time: one worker per reader, the presence engine
// behind one lock, and the outputs every event, status and heartbeat goes
// to. A reload restarts only the readers whose entry changed.
#ifndef QUORLIN_TOOLS_GATEWAY_FLEET_H_
#define QUORLIN_TOOLS_GATEWAY_FLEET_H_

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "tools/gateway/config.h"
#include "tools/gateway/llrp_face.h"
#include "tools/gateway/output.h"
#include "tools/gateway/presence.h"
#include "tools/gateway/reader_worker.h"
#include "tools/gateway/store.h"

namespace quorlin::gateway {

class Fleet : public ReaderSink {
 public:
  // store may be null: nothing kept across a restart.
  Fleet(GatewayConfig config, std::vector<std::unique_ptr<Output>> outputs, StateStore* store);
  ~Fleet() override;
  bool clean() const { return abandoned_.empty(); }

  // Starts every reader and the clock that ends presences and beats.
  void start();
  // Applies a new configuration's readers: added, removed and changed ones
  // are started, stopped or restarted; the others run on untouched. Settings
  // beyond the readers take a restart, and are logged.
  void reload(const GatewayConfig& next);
  // Stops every reader, then gives the outputs the stop bound to deliver.
  // When a worker is left in a library call (clean() false), the process
  // must end without destroying the fleet.
  void stop();

  // ReaderSink, from the workers.
  void status(const ReaderStatus& status) override;
  void reads(const std::vector<TagRead>& reads) override;
  bool present(const std::string& reader, const std::string& epc) override;

 private:
  void start_reader(const ReaderConfig& reader);
  void stop_readers(const std::vector<std::string>& names);
  void emit(std::vector<TagEvent>& events);
  void tick();
  Heartbeat heartbeat(TimePoint now, Milliseconds since);
  int take_com_number();

  GatewayConfig config_;
  std::vector<std::unique_ptr<Output>> outputs_;
  StateStore* store_;
  std::mutex presence_mutex_;  // the engine and the event ids
  PresenceEngine presence_;
  std::uint64_t next_id_ = 1;
  std::mutex workers_mutex_;
  std::map<std::string, std::unique_ptr<ReaderWorker>> workers_;
  // Workers left in a library call at the stop; never destroyed.
  std::vector<std::unique_ptr<ReaderWorker>> abandoned_;
  // Declared after the workers: a face stops before its worker goes.
  std::map<std::string, std::unique_ptr<LlrpFace>> faces_;
  std::map<std::string, std::uint64_t> reads_at_last_beat_;
  std::set<int> com_numbers_;
  std::chrono::steady_clock::time_point started_ = std::chrono::steady_clock::now();
  std::mutex tick_mutex_;
  std::condition_variable tick_wake_;
  bool stopping_ = false;
  std::atomic<Milliseconds::rep> heartbeat_ms_;
  std::thread ticker_;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_FLEET_H_

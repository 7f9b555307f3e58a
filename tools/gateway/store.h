// The gateway's state in one SQLite file (WAL): the tags present, the
// events the broker has not acknowledged, and a history of events kept for
// the retention period. Writes are batched on a thread of the store's own,
// so that no reader ever waits on the disk: whatever came while one batch
// was written is the next batch, one transaction each. A file that cannot be opened
// or written (a full disk, a damaged file) is reported by problem(), and
// the gateway goes on in memory: from then on the store records nothing.
#ifndef QUORLIN_TOOLS_GATEWAY_STORE_H_
#define QUORLIN_TOOLS_GATEWAY_STORE_H_

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tools/gateway/config.h"
#include "tools/gateway/delivery_ledger.h"
#include "tools/gateway/event.h"
#include "tools/gateway/presence.h"
#include "tools/gateway/store_database.h"

namespace quorlin::gateway {

struct StoreTuning {
  // Writes waiting beyond this are dropped and counted: the store must
  // not grow without bound behind a slow disk.
  std::size_t backlog_limit = 1000000;
  // How often history older than the retention is deleted.
  std::chrono::minutes prune_every{10};
};

class StateStore final : public DeliveryLedger {
 public:
  // Opens config.path (an empty path keeps everything in memory, with no
  // problem). Never fails: a file that will not open is a problem().
  explicit StateStore(const StoreConfig& config, StoreTuning tuning = {});
  // Writes what is batched, then closes the file.
  ~StateStore() override;
  StateStore(const StateStore&) = delete;
  StateStore& operator=(const StateStore&) = delete;

  // Batched; each returns at once.
  void record(const TagEvent& event);  // into the history
  bool awaiting(const TagEvent& event) override;
  void settled(std::uint64_t id) override;
  void put_tag(const PresentTag& tag);
  void remove_tag(const std::string& key);

  // Read from the file as it stands (after flush() for what is batched).
  std::vector<TagEvent> undelivered() override;
  void on_kept(std::function<void(std::uint64_t id)> callback) override;
  // The presence table, the most recently seen first.
  std::vector<PresentTag> tags();
  // The highest event id ever stored, so that ids go on increasing.
  std::uint64_t last_event_id();
  // This tag's events since `since`, oldest first: "when did it leave".
  std::vector<TagEvent> history(const std::string& epc, TimePoint since);

  // Writes everything batched so far and waits for it.
  void flush();
  // Why the state is in memory only; empty while the file is well.
  std::string problem() const;
  // Writes dropped behind a full backlog or after a problem.
  std::uint64_t lost_writes() const;

 private:
  struct Batch {
    std::vector<TagEvent> history;
    std::map<std::uint64_t, TagEvent> awaiting;
    std::vector<std::uint64_t> settled;
    std::map<std::string, std::optional<PresentTag>> tags;  // nullopt: removed
    std::size_t size() const {
      return history.size() + awaiting.size() + settled.size() + tags.size();
    }
  };
  void open_file();
  void writer();
  void write(Batch& batch);
  void fail(const std::string& what, const StoreError& error);
  void prune(TimePoint now);
  bool accepting();  // under mutex_

  StoreConfig config_;
  StoreTuning tuning_;
  Database db_;
  Statement insert_history_, insert_awaiting_, delete_awaiting_, upsert_tag_, delete_tag_,
      prune_history_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable written_;
  Batch batch_;
  std::uint64_t batches_taken_ = 0;
  std::uint64_t batches_written_ = 0;
  bool flush_now_ = false;
  std::uint64_t awaiting_through_ = 0;  // the highest id given to awaiting()
  std::mutex kept_mutex_;               // the callback, while it runs
  std::function<void(std::uint64_t)> kept_;
  bool closing_ = false;
  bool usable_ = false;  // the file is open and well
  std::string problem_;
  std::uint64_t lost_ = 0;
  std::mutex db_mutex_;  // the connection: the writer, and the reads
  std::thread thread_;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_STORE_H_

// The gateway's state file as outside input: a damaged or altered file can
// hold any value in any column. Each input becomes rows of the three tables
// (texts of any bytes, integers of any size, values of the wrong type),
// written by a second connection, then read back through the store as a
// restart does. Nothing may read out of bounds or overflow.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "tools/gateway/store.h"

namespace {

std::string state_path() {
  const char* dir = std::getenv("TMPDIR");
  return std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") + "/quorlin-state-fuzz-" +
         std::to_string(getpid()) + ".db";
}

// One value of a column: an integer, a text, a blob, a real or NULL.
void bind_value(FuzzedDataProvider& input, sqlite3_stmt* statement, int column) {
  switch (input.ConsumeIntegralInRange<int>(0, 4)) {
    case 0:
      sqlite3_bind_int64(statement, column, input.ConsumeIntegral<std::int64_t>());
      break;
    case 1: {
      const std::string text = input.ConsumeRandomLengthString(64);
      sqlite3_bind_text(statement, column, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT);
      break;
    }
    case 2: {
      const std::string blob = input.ConsumeRandomLengthString(64);
      sqlite3_bind_blob(statement, column, blob.data(), static_cast<int>(blob.size()),
                        SQLITE_TRANSIENT);
      break;
    }
    case 3:
      sqlite3_bind_double(statement, column, input.ConsumeFloatingPoint<double>());
      break;
    default:
      sqlite3_bind_null(statement, column);
      break;
  }
}

// The tables without their NOT NULL and type rules, as an altered file
// may have them. The writer never waits for the disk: a lost file does not
// matter here, and a sync per input would make the run wait on the disk.
constexpr const char* kLooseSchema =
    "PRAGMA journal_mode=WAL;"
    "PRAGMA synchronous=OFF;"
    "CREATE TABLE presence (key, reader, zone, epc, tid, antenna, first_seen, last_seen, count);"
    "CREATE TABLE undelivered (id, event, gateway, reader, zone, previous_zone, epc, tid, "
    "antenna, first_seen, last_seen, count, timestamp);"
    "CREATE TABLE history (id, event, gateway, reader, zone, previous_zone, epc, tid, antenna, "
    "first_seen, last_seen, count, timestamp);";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One file, one writing connection and one store for the whole run: each
  // input replaces the rows, and the store reads them as a restart does.
  static const std::string path = state_path();
  static sqlite3* db = [] {
    sqlite3* opened = nullptr;
    std::remove(path.c_str());
    std::atexit([] {
      for (const char* suffix : {"", "-wal", "-shm"}) std::remove((path + suffix).c_str());
    });
    sqlite3_open(path.c_str(), &opened);
    sqlite3_exec(opened, kLooseSchema, nullptr, nullptr, nullptr);
    return opened;
  }();
  static std::unique_ptr<quorlin::gateway::StateStore> store;
  if (!store || !store->problem().empty()) {
    quorlin::gateway::StoreConfig config;
    config.path = path;
    config.retention = std::chrono::hours(24 * 365 * 1000);  // beyond the clock's range
    store = std::make_unique<quorlin::gateway::StateStore>(config);
  }
  FuzzedDataProvider input(data, size);
  const struct {
    const char* sql;
    int columns;
  } tables[] = {
      {"INSERT INTO presence VALUES (?,?,?,?,?,?,?,?,?)", 9},
      {"INSERT INTO undelivered VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)", 13},
      {"INSERT INTO history VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)", 13},
  };
  sqlite3_exec(db, "BEGIN; DELETE FROM presence; DELETE FROM undelivered; DELETE FROM history;",
               nullptr, nullptr, nullptr);
  for (int row = 0; row < 8 && input.remaining_bytes() > 0; ++row) {
    const auto& table = tables[input.ConsumeIntegralInRange<int>(0, 2)];
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, table.sql, -1, &statement, nullptr) != SQLITE_OK) break;
    for (int column = 1; column <= table.columns; ++column) bind_value(input, statement, column);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
  }
  const std::string epc = input.ConsumeRandomLengthString(32);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

  (void)store->undelivered();
  (void)store->tags();
  (void)store->last_event_id();
  (void)store->history(epc, quorlin::gateway::TimePoint::min());
  return 0;
}

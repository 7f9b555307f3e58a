// The gateway's state file as outside input: a damaged or altered file can
// hold any value in any column. Each input becomes rows of the three tables
// (texts of any bytes, integers of any size, values of the wrong type),
// written by a second connection, then read back through the store as a
// restart does. Nothing may read out of bounds or overflow.
#include <fuzzer/FuzzedDataProvider.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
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
// may have them.
constexpr const char* kLooseSchema =
    "DROP TABLE IF EXISTS presence; DROP TABLE IF EXISTS undelivered; DROP TABLE IF EXISTS "
    "history;"
    "CREATE TABLE presence (key, reader, zone, epc, tid, antenna, first_seen, last_seen, count);"
    "CREATE TABLE undelivered (id, event, gateway, reader, zone, previous_zone, epc, tid, "
    "antenna, first_seen, last_seen, count, timestamp);"
    "CREATE TABLE history (id, event, gateway, reader, zone, previous_zone, epc, tid, antenna, "
    "first_seen, last_seen, count, timestamp);";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path = state_path();
  FuzzedDataProvider input(data, size);
  sqlite3* db = nullptr;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 0;
  sqlite3_exec(db, kLooseSchema, nullptr, nullptr, nullptr);
  const struct {
    const char* sql;
    int columns;
  } tables[] = {
      {"INSERT INTO presence VALUES (?,?,?,?,?,?,?,?,?)", 9},
      {"INSERT INTO undelivered VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)", 13},
      {"INSERT INTO history VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?)", 13},
  };
  std::string epc;
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  for (int row = 0; row < 8 && input.remaining_bytes() > 0; ++row) {
    const auto& table = tables[input.ConsumeIntegralInRange<int>(0, 2)];
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, table.sql, -1, &statement, nullptr) != SQLITE_OK) break;
    for (int column = 1; column <= table.columns; ++column) bind_value(input, statement, column);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
  }
  epc = input.ConsumeRandomLengthString(32);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(db);

  quorlin::gateway::StoreConfig config;
  config.path = path;
  config.retention = std::chrono::hours(24 * 365 * 1000);  // beyond the clock's range
  quorlin::gateway::StateStore store(config);
  (void)store.undelivered();
  (void)store.tags();
  (void)store.last_event_id();
  (void)store.history(epc, quorlin::gateway::TimePoint::min());
  return 0;
}

// SQLite, wrapped once: a connection and its prepared statements as RAII
// handles, with SQLite's result codes kept at this edge as a StoreError.
#ifndef QUORLIN_TOOLS_GATEWAY_STORE_DATABASE_H_
#define QUORLIN_TOOLS_GATEWAY_STORE_DATABASE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace quorlin::gateway {

// What went wrong, in words for the status; empty: nothing.
struct StoreError {
  std::string text;
  explicit operator bool() const { return !text.empty(); }
};

class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;
  Statement& operator=(Statement&& other) noexcept;
  ~Statement();

  // Binds from the first parameter on, in order; reset() starts again.
  Statement& bind(std::int64_t value);
  Statement& bind(std::string_view text);
  // One step: true while a row is there; *error set on failure.
  bool step(StoreError* error);
  // Runs it to the end and resets it for the next use.
  [[nodiscard]] StoreError run();
  void reset();
  std::int64_t integer(int column) const;
  std::string text(int column) const;

 private:
  friend class Database;
  Statement(sqlite3_stmt* handle, sqlite3* db) : handle_(handle), db_(db) {}
  sqlite3_stmt* handle_ = nullptr;
  sqlite3* db_ = nullptr;
  int next_ = 1;
};

class Database {
 public:
  Database() = default;
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;
  ~Database();

  // Opens (or creates) the file.
  [[nodiscard]] StoreError open(const std::string& path);
  bool is_open() const { return db_ != nullptr; }
  void close();
  // Runs statements that return no rows.
  [[nodiscard]] StoreError execute(const char* sql);
  [[nodiscard]] StoreError prepare(const char* sql, Statement* statement);

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace quorlin::gateway

#endif  // QUORLIN_TOOLS_GATEWAY_STORE_DATABASE_H_
